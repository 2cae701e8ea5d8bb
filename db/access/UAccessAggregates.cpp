// The aggregates Access has beyond SQLite's: First, Last, StDev, StDevP, Var, VarP, and
// Sum, Min and Max of Currency and Decimal values kept exact.

#include "db/access/UAccessFunctionCall.h"

#include "core/UError.h"

#include "db/access/UAccessDecimal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnwick::accessfn {

namespace {

// ---- aggregates --------------------------------------------------------------

struct TKeptValue {
    // A duplicate owned by this context, or null; it is freed and replaced in the step and freed
    // in the final call.
    sqlite3_value* value;
    // Becomes true at the first step; when kFirst is set, every later row is ignored.
    bool set;
};

// Serves access_first when kFirst is true and access_last otherwise. For 3, 5, 7, First keeps 3,
// while Last replaces the kept value on each row and ends at 7. NULLs are kept like any other
// value, since the type is not checked.
template <bool kFirst> void KeepStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite zero-fills this block when it first allocates it, so value starts null and set starts
    // false.
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, sizeof(TKeptValue)));
    if (!kept)
        return sqlite3_result_error_nomem(ctx);
    if (kFirst && kept->set)
        return;
    if (kept->value)
        sqlite3_value_free(kept->value);
    kept->value = sqlite3_value_dup(argv[0]);
    kept->set = true;
}

void KeepFinal(sqlite3_context* ctx) {
    // A size of 0 fetches the context without allocating; it is null when no row was stepped,
    // which gives NULL.
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value)
        return sqlite3_result_null(ctx);
    // sqlite3_result_value copies the value, so the duplicate can be freed right after.
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

struct TSpread {
    // The count of non-NULL values seen so far.
    qint64 count;
    double mean;
    double m2; // Welford's running sum of squared differences
};

// Welford's update, traced for 2 then 4: after 2, count is 1, mean 2 and m2 0; after 4, delta is
// 2, mean becomes 3 and m2 gains 2*(4-3), giving 2.
void SpreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<TSpread*>(sqlite3_aggregate_context(ctx, sizeof(TSpread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    try {
        const double x = TCall::NumberOf(argv[0]);
        ++s->count;
        const double delta = x - s->mean;
        s->mean += delta / double(s->count);
        s->m2 += delta * (x - s->mean);
    } catch (const TError& error) {
        const QByteArray message = error.Message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
}

// With kSample, the divisor is count-1 (Var, StDev) and at least two values are needed; without
// it, the divisor is count and one value is enough. kRoot takes the square root. For 2 and 4, m2
// is 2, so Var is 2, VarP is 1, StDev is about 1.414 and StDevP is 1.
template <bool kSample, bool kRoot> void SpreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<TSpread*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 needed = kSample ? 2 : 1;
    if (!s || s->count < needed)
        return sqlite3_result_null(ctx);
    const double variance = s->m2 / double(kSample ? s->count - 1 : s->count);
    sqlite3_result_double(ctx, kRoot ? std::sqrt(variance) : variance);
}

// Currency and Decimal values summed exactly, at the largest scale seen.
// SQLite aligns an aggregate's context to 8 bytes only, so the 128-bit total
// is kept as bytes and copied in and out.
struct TDecimalSum {
    unsigned char total[sizeof(TWide)];
    // The scale of the running total, which only grows: the largest scale of any value read so
    // far.
    int scale;
    bool any;
    // Set when a value could not be read as a decimal; the step goes on, and the final call
    // reports Type mismatch.
    bool failed;
};

// Brings the total and the new value to the larger of the two scales before adding, so no digits
// are dropped. After values of scale 1 and scale 2, the total is kept at scale 2.
void DecimalSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* sum = static_cast<TDecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(TDecimalSum)));
    if (!sum)
        return sqlite3_result_error_nomem(ctx);
    TWide value = 0;
    int scale = 0;
    if (!ReadDecimal(argv[0], value, scale)) {
        sum->failed = true;
        return;
    }
    TWide total = 0;
    std::memcpy(&total, sum->total, sizeof total);
    // Only the total is raised here; a value of smaller scale is raised to the total's scale in
    // the next line instead.
    if (scale > sum->scale) {
        total = Scaled(total, sum->scale, scale);
        sum->scale = scale;
    }
    total += Scaled(value, scale, sum->scale);
    std::memcpy(sum->total, &total, sizeof total);
    sum->any = true;
}

void DecimalSumFinal(sqlite3_context* ctx) {
    auto* sum = static_cast<TDecimalSum*>(sqlite3_aggregate_context(ctx, 0));
    // When no non-NULL value was read, the result is NULL.
    if (!sum || !sum->any)
        return sqlite3_result_null(ctx);
    if (sum->failed)
        return sqlite3_result_error(ctx, "Type mismatch", -1);
    TWide total = 0;
    std::memcpy(&total, sum->total, sizeof total);
    ResultDecimal(ctx, DecimalText(total, sum->scale));
}

// Ends access_decmin and access_decmax. The kept value is read again and returned at its own
// scale, not at the scale of the values it was compared with.
void DecimalPickFinal(sqlite3_context* ctx) {
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value)
        return sqlite3_result_null(ctx);
    TWide value = 0;
    int scale = 0;
    if (ReadDecimal(kept->value, value, scale))
        ResultDecimal(ctx, DecimalText(value, scale));
    else
        sqlite3_result_error(ctx, "Type mismatch", -1);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

// Min and Max of Currency and Decimal: compared as numbers, given back exactly.
template <bool kMax> void DecimalPickStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, sizeof(TKeptValue)));
    if (!kept)
        return sqlite3_result_error_nomem(ctx);
    if (kept->value) {
        TWide a = 0;
        TWide b = 0;
        int sa = 0;
        int sb = 0;
        // Either value being unreadable ends the call with Type mismatch.
        if (!ReadDecimal(argv[0], a, sa) || !ReadDecimal(kept->value, b, sb))
            return sqlite3_result_error(ctx, "Type mismatch", -1);
        const int scale = std::max(sa, sb);
        const TWide x = Scaled(a, sa, scale);
        const TWide y = Scaled(b, sb, scale);
        if (kMax ? x <= y : x >= y)
            return;
        sqlite3_value_free(kept->value);
    }
    kept->value = sqlite3_value_dup(argv[0]);
    kept->set = true;
}

} // namespace

// Each aggregate takes one argument, with no user data and no destructor. Min and Max share
// DecimalPickFinal because their context has the same TKeptValue layout as First and Last.
void RegisterAggregates(sqlite3* db) {
    sqlite3_create_function_v2(db, "access_first", 1, SQLITE_UTF8, nullptr, nullptr,
                               &KeepStep<true>, &KeepFinal, nullptr);
    sqlite3_create_function_v2(db, "access_last", 1, SQLITE_UTF8, nullptr, nullptr,
                               &KeepStep<false>, &KeepFinal, nullptr);
    sqlite3_create_function_v2(db, "access_stdev", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<true, true>, nullptr);
    sqlite3_create_function_v2(db, "access_stdevp", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<false, true>, nullptr);
    sqlite3_create_function_v2(db, "access_var", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<true, false>, nullptr);
    sqlite3_create_function_v2(db, "access_varp", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<false, false>, nullptr);
    sqlite3_create_function_v2(db, "access_decsum", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalSumStep, &DecimalSumFinal, nullptr);
    sqlite3_create_function_v2(db, "access_decmin", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalPickStep<false>, &DecimalPickFinal, nullptr);
    sqlite3_create_function_v2(db, "access_decmax", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalPickStep<true>, &DecimalPickFinal, nullptr);
}

} // namespace tarnwick::accessfn
