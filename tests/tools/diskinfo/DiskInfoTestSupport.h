// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FakePlatform.h"
#include "search/SearchHost.h"
#include "shell/WindowPanels.h"

#include <QList>
#include <QStringList>
#include <functional>

// A fake whose scripted drives are mount points: a path below a scripted root belongs to that
// drive, so FileInfo's drive selectors ask the scripted free space.
class DriveFake : public FakePlatform {
public:
    QString MountRootOf(const QString& path) override {
        QString best;
        for (const DriveInfo& d : Drives())
            if (path.startsWith(d.root) && d.root.size() > best.size())
                best = d.root;
        return best.isEmpty() ? FakePlatform::MountRootOf(path) : best;
    }
    // A ready drive of clusters of `cluster` bytes, `free` of `total` clusters available to
    // the user and `reserved` more free ones kept for the superuser.
    void AddDrive(const QString& root, quint64 cluster, quint64 total, quint64 free,
                  quint64 reserved = 0) {
        m_roots.push_back(
            {root, QStringLiteral("/dev/fake"), QStringLiteral("ext4"), DriveKind::Fixed});
        SetDrives(m_roots);
        SetDriveReady(root, true);
        SetFreeSpace(root, FreeSpaceBasic{1, cluster, free, total});
        SetFreeSpaceExtended(
            root, FreeSpaceEx{free * cluster, total * cluster, (free + reserved) * cluster});
    }
    void ClearDrives() {
        m_roots.clear();
        Reset();
    }

private:
    std::vector<DriveInfo> m_roots;
};

// Records what the engine shows and answers message boxes as scripted.
class ScriptedHost : public SearchHost, public WindowPanels {
public:
    QList<MessageRequest> boxes;
    QStringList messages;
    QList<int> toolbarModes;
    QList<bool> busyCursor;
    QList<PanelId> hiddenPanels;
    MsgResult answer = MsgResult::Yes;
    std::function<void()> onYield;
    int counterRefreshes = 0;

    MsgResult MessageBox(const MessageRequest& request) override {
        boxes << request;
        return answer;
    }
    void ShowMessage(const QString& text) override { messages << text; }
    void SetToolbarMode(ToolbarModeCode mode) override { toolbarModes << int(mode); }
    void SetBusyCursor(bool busy) override { busyCursor << busy; }
    void RefreshCounters() override { ++counterRefreshes; }
    void HidePanel(PanelId panel) override { hiddenPanels << panel; }
    void Yield() override {
        if (onYield)
            onYield();
    }
    void Sleep(int) override {}

    QStringList BoxTexts() const {
        QStringList out;
        for (const MessageRequest& r : boxes)
            out << r.text;
        return out;
    }
};
