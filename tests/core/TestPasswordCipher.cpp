// The stored form of passwords: the key derivation and DES vectors that other
// installations' files depend on, and the decipher rules for what is read back.

#include "core/UPasswordCipher.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

using test::ErrorOf;

TEST(PasswordCipher, KeyAndVectorsOfThePhrase12345) {
    EXPECT_EQ(PasswordCipherKey(QStringLiteral("12345")), QByteArray("E82DD43E"));
    struct TCase {
        const char* plain;
        const char* stored;
    };
    const TCase cases[] = {
        {"secret", "F4C36FDCAA1FA24E"},   // padded with zero bytes to one block
        {"password", "ABD665B28F27CA98"}, // exactly one block, no padding
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EncryptPassword(QString::fromLatin1(c.plain), QStringLiteral("12345")),
                  QString::fromLatin1(c.stored))
            << c.plain;
        EXPECT_EQ(DecryptPassword(QString::fromLatin1(c.stored).toLower(), QStringLiteral("12345")),
                  QString::fromLatin1(c.plain))
            << c.plain;
    }
}

TEST(PasswordCipher, RoundTripsUnderAnyPhrase) {
    const QString passwords[] = {
        QStringLiteral("p"),
        QStringLiteral("a password longer than two blocks"),
        QString::fromUtf8("Größe ÿ\u00a0mit Latin-1"),
        QStringLiteral("inner\u0000nul"),
    };
    for (const QString& phrase : {QStringLiteral("12345"), QStringLiteral("70913"),
                                  QString::fromUtf8("a longer phrase, not only digits ä")}) {
        for (const QString& password : passwords) {
            const QString stored = EncryptPassword(password, phrase);
            EXPECT_EQ(stored.size() % 16, 0);
            EXPECT_EQ(DecryptPassword(stored, phrase), password) << password.toStdString();
        }
    }
    EXPECT_NE(EncryptPassword(QStringLiteral("secret"), QStringLiteral("70913")),
              EncryptPassword(QStringLiteral("secret"), QStringLiteral("12345")));
    EXPECT_EQ(EncryptPassword(QString(), QStringLiteral("12345")), QString());
    EXPECT_EQ(DecryptPassword(QString(), QStringLiteral("12345")), QString());
}

TEST(PasswordCipher, DecipherReadsPairsAndWholeBlocksOnly) {
    const QString phrase = QStringLiteral("12345");
    // An odd last digit and a part block at the end are left out.
    EXPECT_EQ(DecryptPassword(QStringLiteral("F4C36FDCAA1FA24E7"), phrase),
              QStringLiteral("secret"));
    EXPECT_EQ(DecryptPassword(QStringLiteral("F4C36FDCAA1FA24E0102"), phrase),
              QStringLiteral("secret"));
    EXPECT_EQ(ErrorOf([&] { DecryptPassword(QStringLiteral("F4C36FDCAA1FA2 E"), phrase); }),
              QStringLiteral("Error: not a Hex String"));
    EXPECT_EQ(ErrorOf([&] { DecryptPassword(QStringLiteral("plain"), phrase); }),
              QStringLiteral("Error: not a Hex String"));
}

TEST(PasswordCipher, RefusesWhatCannotComeBack) {
    const QString phrase = QStringLiteral("12345");
    EXPECT_EQ(ErrorOf([&] { EncryptPassword(QStringLiteral("abc\u0000"), phrase); }),
              QStringLiteral("Error: the last char is NULL char."));
    // Only the low byte of a character is stored: "\u0141" would come back as "A".
    EXPECT_EQ(ErrorOf([&] { EncryptPassword(QString::fromUtf8("pass\u0141word"), phrase); }),
              QStringLiteral("The password cannot be saved: it holds a character above U+00FF, "
                             "which the stored form cannot keep. Use only Latin-1 characters in "
                             "a saved password."));
}

} // namespace tarnwick
