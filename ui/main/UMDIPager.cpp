/*
 * Keeps the main window's child windows and a tab bar in step. AddChild wraps each new child in a
 * delete-on-close frame of the area and adds a tab whose data holds the frame's address, the only
 * link between the two, which FrameOfTab and TabOfFrame search for. Selecting a tab activates its
 * frame, activating a frame selects its tab, and a frame's destruction removes its tab through
 * ChildClosed. The tab bar's pop-up menu acts on the tab last right-clicked, held in
 * m_rememberedTab.
 */
#include "ui/main/UMDIPager.h"

#include "ui/main/UAppLinks.h"
#include "ui/main/UTabRenameDlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>

namespace tarnwick {

namespace {
QVariant TagOf(const QObject* frame) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(frame));
}
} // namespace

TMDIPager::TMDIPager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar)
    : m_mainWindow(mainWindow), m_area(area), m_tabBar(tabBar), m_popup(new QMenu(tabBar)),
      m_renameDlg(new TTabRenameDlg(mainWindow)) {
    m_popup->setObjectName(QStringLiteral("pmPager"));
    QAction* close = m_popup->addAction(tr("Close"));
    close->setObjectName(QStringLiteral("mniPagerClose"));
    QAction* rename = m_popup->addAction(tr("Rename"));
    rename->setObjectName(QStringLiteral("mniPagerRename"));
    connect(close, &QAction::triggered, this, &TMDIPager::CloseRemembered);
    connect(rename, &QAction::triggered, this, &TMDIPager::RenameRemembered);

    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click remembers the tab under the cursor and opens the menu there; off every tab the
    // index is -1, and both menu items then do nothing.
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, [this](const QPoint& pos) {
        RememberTab(m_tabBar->tabAt(pos));
        m_popup->popup(m_tabBar->mapToGlobal(pos));
    });
    // Selecting a tab, by mouse or from code, brings its frame to the front; a tab with no
    // matching frame changes nothing.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (QMdiSubWindow* frame = FrameOfTab(index)) {
            m_area->setActiveSubWindow(frame);
        }
    });
    // A child brought to the front another way (the Window menu) selects its tab.
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        const int tab = TabOfFrame(frame);
        if (tab >= 0) {
            m_tabBar->setCurrentIndex(tab);
        }
    });
}

TMDIPager::~TMDIPager() = default;

QWidget* TMDIPager::AddChild(const TChildCreator& create, const QString& caption) {
    QWidget* child = nullptr;
    // A creator that throws a standard exception is treated like one that returns null.
    try {
        child = create();
    } catch (const std::exception&) {
        child = nullptr;
    }
    if (child == nullptr) {
        QMessageBox::critical(m_mainWindow, tr("System Error"), FormCreateErrorText());
        return nullptr;
    }
    child->setWindowTitle(caption);
    QMdiSubWindow* frame = m_area->addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(caption);
    connect(frame, &QObject::destroyed, this, &TMDIPager::ChildClosed);

    // Signals are blocked while the tab is added, because addTab on an empty bar reports the new
    // tab as current before its tag is set; the frame is activated explicitly instead.
    const QSignalBlocker blocker(m_tabBar);
    const int tab = m_tabBar->addTab(caption);
    m_tabBar->setTabData(tab, TagOf(frame));
    m_tabBar->setCurrentIndex(tab);
    m_tabBar->show();
    frame->showMaximized();
    m_area->setActiveSubWindow(frame);
    return child;
}

void TMDIPager::ActivatePage(int index) {
    if (index < 0 || index >= m_tabBar->count()) {
        return;
    }
    m_tabBar->setCurrentIndex(index);
    if (QMdiSubWindow* frame = FrameOfTab(index)) {
        m_area->setActiveSubWindow(frame);
    }
}

int TMDIPager::PageCount() const {
    return m_tabBar->count();
}

bool TMDIPager::CloseAll() {
    // Walks from the last tab down, so removing tabs at or above the index never shifts the ones
    // still to visit; the first frame that refuses stops the walk.
    for (int index = m_tabBar->count() - 1; index >= 0; --index) {
        if (QMdiSubWindow* frame = FrameOfTab(index)) {
            if (!frame->close()) {
                return false;
            }
        }
    }
    return true;
}

QList<QWidget*> TMDIPager::Children() const {
    QList<QWidget*> children;
    for (int index = 0; index < m_tabBar->count(); ++index) {
        if (QWidget* child = ChildOfTab(index)) {
            children.append(child);
        }
    }
    return children;
}

QWidget* TMDIPager::ChildOfTab(int index) const {
    QMdiSubWindow* frame = FrameOfTab(index);
    return frame != nullptr ? frame->widget() : nullptr;
}

void TMDIPager::RenamePage(int index, const QString& caption) {
    QMdiSubWindow* frame = FrameOfTab(index);
    if (frame == nullptr) {
        return;
    }
    m_tabBar->setTabText(index, caption);
    frame->setWindowTitle(caption);
    if (frame->widget() != nullptr) {
        frame->widget()->setWindowTitle(caption);
    }
}

void TMDIPager::RememberTab(int index) {
    m_rememberedTab = index;
    if (index >= 0 && index < m_tabBar->count()) {
        ActivatePage(index);
    }
}

QMdiSubWindow* TMDIPager::FrameOfTab(int index) const {
    if (index < 0 || index >= m_tabBar->count()) {
        return nullptr;
    }
    const QVariant tag = m_tabBar->tabData(index);
    for (QMdiSubWindow* frame : m_area->subWindowList()) {
        if (TagOf(frame) == tag) {
            return frame;
        }
    }
    return nullptr;
}

int TMDIPager::TabOfFrame(const QObject* frame) const {
    if (frame == nullptr) {
        return -1;
    }
    const QVariant tag = TagOf(frame);
    for (int index = 0; index < m_tabBar->count(); ++index) {
        if (m_tabBar->tabData(index) == tag) {
            return index;
        }
    }
    return -1;
}

// Runs on a frame's destroyed signal and uses only the frame's address, because the object is
// being torn down.
void TMDIPager::ChildClosed(const QObject* frame) {
    const int closed = TabOfFrame(frame);
    if (closed < 0) {
        return;
    }
    {
        // Blocked so the removal does not report a shifted current tab; the neighbouring tab is
        // activated explicitly below.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->removeTab(closed);
    }
    // Keeps the remembered index on the same tab: with 3 remembered and tab 1 closed it becomes 2,
    // and a remembered tab that is itself closed is forgotten.
    if (m_rememberedTab == closed) {
        m_rememberedTab = -1;
    } else if (m_rememberedTab > closed) {
        --m_rememberedTab;
    }
    if (m_tabBar->count() == 0) {
        m_tabBar->hide();
        return;
    }
    // Activates the tab to the left of the closed one, or the last tab when the first one closed:
    // closing tab 0 of four leaves three tabs and activates tab 2.
    ActivatePage(closed > 0 ? closed - 1 : m_tabBar->count() - 1);
}

void TMDIPager::CloseRemembered() {
    if (QMdiSubWindow* frame = FrameOfTab(m_rememberedTab)) {
        frame->close();
    }
}

void TMDIPager::RenameRemembered() {
    const int index = m_rememberedTab;
    // Nothing happens when the remembered tab no longer has a frame; otherwise the dialog starts
    // from the tab's current text.
    if (FrameOfTab(index) == nullptr) {
        return;
    }
    m_renameDlg->SetCurrentName(m_tabBar->tabText(index));
    m_renameDlg->exec();
    const QString name = m_renameDlg->NewName();
    if (m_renameDlg->Accepted() && !name.trimmed().isEmpty()) {
        RenamePage(index, name);
    }
}

} // namespace tarnwick
