#pragma once
// Finding the program's widgets by their role. The object names of the layouts
// appear here and nowhere else in the tests: a test asks for role::saveAs, not
// for the name the layout gives the action.
#include "ui/bound_controls.h"
#include "ui/date_edit.h"
#include "ui/period_edit.h"
#include "ui/plate_view.h"
#include "ui/project_grid.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <stdexcept>
#include <string>

template <class T>
struct Role {
    const char* objectName;
};

// The widget of `root` (the main window, which owns the other windows, or a
// window of its own) that plays the role. A role that is not there fails the test
// with its name instead of handing out a null pointer.
template <class T>
T* findByRole(const QObject& root, Role<T> role)
{
    const QString name = QString::fromLatin1(role.objectName);
    if (root.objectName() == name) {
        if (auto* self = qobject_cast<T*>(const_cast<QObject*>(&root)))
            return self;
    }
    T* found = root.findChild<T*>(name);
    if (!found)
        throw std::runtime_error(std::string("no widget in the role ") + role.objectName);
    return found;
}

namespace role {

// --- the main window: header ---------------------------------------------------------
inline constexpr Role<QWidget> header{"headerPanel"};
inline constexpr Role<QLineEdit> portfolioTitle{"portfolioTitleEdit"};
inline constexpr Role<PeriodEdit> period{"periodSpin"};
inline constexpr Role<DateEdit> date{"dateEdit"};
inline constexpr Role<QLabel> workload{"workloadFigure"};
inline constexpr Role<QLabel> capacity{"capacityFigure"};
inline constexpr Role<QLabel> portfolioTitleLabel{"portfolioTitleLabel"};
inline constexpr Role<QLabel> periodLabel{"periodLabel"};
inline constexpr Role<QLabel> dateLabel{"dateLabel"};
inline constexpr Role<QLabel> workloadLabel{"workloadLabel"};
inline constexpr Role<QLabel> capacityLabel{"capacityLabel"};
inline constexpr Role<QLabel> headerPicture{"headerPicture"};
inline constexpr Role<QGroupBox> priorityLegend{"priorityLegend"};
inline constexpr Role<QFrame> highSwatch{"highSwatch"};
inline constexpr Role<QFrame> mediumSwatch{"mediumSwatch"};
inline constexpr Role<QFrame> lowSwatch{"lowSwatch"};

// --- the main window: pages, plate, list ---------------------------------------------
inline constexpr Role<QTabWidget> pages{"pages"};
inline constexpr Role<QWidget> plateTab{"plateTab"};
inline constexpr Role<QWidget> listTab{"listTab"};
inline constexpr Role<QWidget> aboutTab{"aboutTab"};
inline constexpr Role<PlateView> plate{"plateView"};
inline constexpr Role<ProjectGrid> grid{"projectGrid"};
inline constexpr Role<QWidget> listButtons{"listButtonPanel"};
inline constexpr Role<QPushButton> newButton{"newProjectButton"};
inline constexpr Role<QPushButton> changeButton{"changeProjectButton"};
inline constexpr Role<QPushButton> deleteButton{"deleteProjectButton"};
inline constexpr Role<QTextBrowser> about{"aboutBrowser"};

// --- the main window: menus and their commands ---------------------------------------
inline constexpr Role<QMenu> fileMenu{"fileMenu"};
inline constexpr Role<QMenu> optionsMenu{"optionsMenu"};
inline constexpr Role<QMenu> listPositionMenu{"listPositionMenu"};
inline constexpr Role<QMenu> listMenu{"listContextMenu"};
inline constexpr Role<QMenu> plateMenu{"plateContextMenu"};
inline constexpr Role<QAction> newPortfolio{"newPortfolioAction"};
inline constexpr Role<QAction> open{"openAction"};
inline constexpr Role<QAction> save{"saveAction"};
inline constexpr Role<QAction> saveAs{"saveAsAction"};
inline constexpr Role<QAction> copyToClipboard{"copyToClipboardAction"};
inline constexpr Role<QAction> print{"printAction"};
inline constexpr Role<QAction> exit{"exitAction"};
inline constexpr Role<QAction> listOnTab{"listOnTabAction"};
inline constexpr Role<QAction> listInWindow{"listInWindowAction"};
inline constexpr Role<QAction> listAtBottom{"listAtBottomAction"};
inline constexpr Role<QAction> designReport{"designReportAction"};
inline constexpr Role<QAction> newProject{"newProjectAction"};
inline constexpr Role<QAction> changeProject{"changeProjectAction"};
inline constexpr Role<QAction> deleteProject{"deleteProjectAction"};
inline constexpr Role<QAction> changeMarkedProject{"changeMarkedProjectAction"};
inline constexpr Role<QAction> deleteMarkedProject{"deleteMarkedProjectAction"};

// --- the details dialog ----------------------------------------------------------------
inline constexpr Role<BoundRadioGroup> priority{"priorityGroup"};
inline constexpr Role<BoundLineEdit> title{"titleEdit"};
inline constexpr Role<BoundLineEdit> hours{"hoursEdit"};
inline constexpr Role<BoundComboBox> complexity{"complexityCombo"};
inline constexpr Role<BoundComboBox> stress{"stressCombo"};
inline constexpr Role<BoundTextEdit> notes{"notesEdit"};
inline constexpr Role<QPushButton> ok{"okButton"};
inline constexpr Role<QPushButton> cancel{"cancelButton"};
inline constexpr Role<QFrame> fieldPanel{"fieldPanel"};
inline constexpr Role<QFrame> buttonPanel{"buttonPanel"};
inline constexpr Role<QLabel> titleLabel{"titleLabel"};
inline constexpr Role<QLabel> hoursLabel{"hoursLabel"};
inline constexpr Role<QLabel> complexityLabel{"complexityLabel"};
inline constexpr Role<QLabel> stressLabel{"stressLabel"};
inline constexpr Role<QLabel> notesLabel{"notesLabel"};

} // namespace role
