// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/quickclean/QuickCleanSchedule.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Tools, "Schedule Quick Clean...": the folder, the kinds of waste and the age limit of a Quick
// Clean that the user's service manager runs every day, week or month, to the trash only;
// when it last ran and what it removed; and the switch that turns it off.
class ScheduleDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScheduleDialog(QWidget* parent, ScheduleFiles files = ScheduleFiles::OfUser(),
                            UserManagerCall manager = SystemctlUser());

    QLineEdit* FolderField = nullptr;
    QPushButton* BrowseButton = nullptr;
    QLineEdit* PatternField = nullptr;
    QCheckBox* BrowserCacheBox = nullptr;
    QCheckBox* EmptyFilesBox = nullptr;
    QCheckBox* AgeLimitBox = nullptr;
    QSpinBox* AgeDays = nullptr;
    std::array<QRadioButton*, 3> EveryOption{}; // day, week, month
    QLabel* StateLabel = nullptr;               // whether a schedule runs, and its last run
    QLabel* ResultLabel = nullptr;              // what the last button did
    QPushButton* ScheduleButton = nullptr;
    QPushButton* TurnOffButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // The schedule the fields describe, or nothing with the reason in ResultLabel.
    std::optional<QuickCleanSchedule> FieldsSchedule();

private:
    void ShowSchedule(const QuickCleanSchedule& schedule);
    void ShowState();
    void Browse();
    void Schedule();
    void TurnOff();

    ScheduleFiles m_files;
    UserManagerCall m_manager;
};

// Opens the dialog modally.
void ShowScheduleDialog(QWidget* parent);
