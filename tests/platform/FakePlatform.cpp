// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FakePlatform.h"

#include "platform/FileIdentity.h"
#include "platform/PathCodec.h"

namespace {

// Answers a few scripted questions in place of the real Linux platform and hands the rest to it.
// Device, unreadable-folder and access-time scripts are matched by path text, so folder keys and
// asked paths are brought to a "/"-ended form first. OpenFolder wraps the real folder in a
// FakeFolder, which asks the platform again for each entry and each child it opens, so a walk
// meets the scripted devices at any depth. Changes to files go the other way: the caller's record
// gets its real device back before the real operation sees it.
QString WithSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Keeps the real folder's listing and adds the scripted devices and unreadable folders, also
// for the folders opened from it, since the walk goes down through OpenChild.
class FakeFolder : public Folder {
public:
    // The folder keeps a reference to owner, so the platform must outlive each folder opened from
    // it.
    FakeFolder(FakePlatform& owner, std::unique_ptr<Folder> inner, const QString& path)
        : m_owner(owner), m_inner(std::move(inner)), m_path(WithSlash(path)) {}

    const std::vector<FolderEntry>& Entries() const override { return m_inner->Entries(); }
    size_t Count() const override { return m_inner->Count(); }
    QByteArrayView RawName(size_t i) const override { return m_inner->RawName(i); }
    EntryKind Kind(size_t i) const override { return m_inner->Kind(i); }
    bool Describe(size_t i, FindData& out) override {
        if (!m_inner->Describe(i, out))
            return false;
        // Asked on each call, so a device scripted after the folder was opened still shows. Only
        // the device is replaced; the rest stays as the real folder filled it.
        if (const auto device = m_owner.DeviceFor(ChildPath(RawName(i))))
            out.device = *device;
        return true;
    }
    std::unique_ptr<Folder> OpenChild(const QString& name) override {
        return OpenChildRaw(PathCodec::Encode(name));
    }
    std::unique_ptr<Folder> OpenChildRaw(QByteArrayView name) override {
        const QString child = ChildPath(name);
        // Tested before the real open, which would succeed for root whatever the folder's mode.
        if (m_owner.IsUnreadable(child))
            return nullptr;
        return m_owner.Wrap(m_inner->OpenChildRaw(name), child);
    }
    quint64 Device() const override {
        return m_owner.DeviceFor(m_path).value_or(m_inner->Device());
    }
    quint32 Attributes() const override { return m_inner->Attributes(); }
    FolderIdentity Identity() const override {
        FolderIdentity identity = m_inner->Identity();
        // Kept equal to Device(), or a scripted folder would carry two different device numbers.
        identity.device = Device();
        return identity;
    }
    void Close() override { m_inner->Close(); }

private:
    FakePlatform& m_owner;
    std::unique_ptr<Folder> m_inner;
    // Ends in "/", so ChildPath can append a name directly: "/t/" and "a" give "/t/a/".
    QString m_path;

    QString ChildPath(QByteArrayView name) const {
        return m_path + PathCodec::Decode(name.toByteArray()) + QLatin1Char('/');
    }
};

} // namespace

void FakePlatform::Reset() {
    *this = FakePlatform();
    // The assignment clears the scripts but not the static counter. Counting on makes
    // MountGeneration differ from before the reset.
    ++s_changes;
}

void FakePlatform::SetFolderDevice(const QString& folder, quint64 device) {
    m_devices[WithSlash(folder)] = device;
}

void FakePlatform::SetUnreadableFolder(const QString& folder) {
    m_unreadable.insert(WithSlash(folder));
}

std::optional<quint64> FakePlatform::DeviceFor(const QString& path) const {
    // The deepest scripted folder holding path decides, as the innermost mount would.
    qsizetype best = -1;
    // Stays empty when no scripted folder holds path, which tells callers to keep the real device.
    std::optional<quint64> device;
    const QString key = WithSlash(path);
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        // The hash has no useful order, so length decides. With "/t/" as 5 and "/t/a/" as 6,
        // "/t/a/f" gets 6, while "/t/ab" gets 5: its key "/t/ab/" does not start with "/t/a/".
        if (key.startsWith(it.key()) && it.key().size() > best) {
            best = it.key().size();
            device = it.value();
        }
    }
    return device;
}

// An exact match: a folder below an unreadable one is not refused when opened by its own path.
bool FakePlatform::IsUnreadable(const QString& folder) const {
    return m_unreadable.contains(WithSlash(folder));
}

std::unique_ptr<Folder> FakePlatform::Wrap(std::unique_ptr<Folder> folder, const QString& path) {
    // A failed real open stays null instead of becoming a wrapper around nothing.
    if (!folder)
        return nullptr;
    return std::make_unique<FakeFolder>(*this, std::move(folder), path);
}

std::unique_ptr<Folder> FakePlatform::OpenFolder(const QString& path) {
    if (IsUnreadable(path))
        return nullptr;
    return Wrap(LinuxPlatform::OpenFolder(path), path);
}

bool FakePlatform::Describe(const QString& path, FindData& out) {
    if (!LinuxPlatform::Describe(path, out))
        return false;
    if (const auto device = DeviceFor(path))
        out.device = *device;
    return true;
}

std::vector<DriveInfo> FakePlatform::Drives() {
    // A scripted empty list counts as an answer: it means no drives, not a return to the real
    // ones.
    return m_drives ? *m_drives : LinuxPlatform::Drives();
}

bool FakePlatform::DriveReady(const QString& root) {
    // Roots are looked up exactly as they were scripted, with no slash added.
    const auto it = m_ready.constFind(root);
    return it != m_ready.cend() ? *it : LinuxPlatform::DriveReady(root);
}

std::optional<FreeSpaceBasic> FakePlatform::FreeSpace(const QString& root) {
    const auto it = m_freeSpace.constFind(root);
    // The stored value is itself optional, so a scripted nullopt is a failed query and not a
    // missing script.
    return it != m_freeSpace.cend() ? *it : LinuxPlatform::FreeSpace(root);
}

std::optional<FreeSpaceEx> FakePlatform::FreeSpaceExtended(const QString& root) {
    const auto it = m_freeSpaceEx.constFind(root);
    return it != m_freeSpaceEx.cend() ? *it : LinuxPlatform::FreeSpaceExtended(root);
}

int FakePlatform::OsBuildNumber() {
    return m_osBuild.value_or(LinuxPlatform::OsBuildNumber());
}

AccessTimes FakePlatform::AccessTimesOf(const QString& path) {
    qsizetype best = -1;
    std::optional<AccessTimes> policy;
    const QString key = WithSlash(path);
    for (auto it = m_accessTimes.cbegin(); it != m_accessTimes.cend(); ++it) {
        // The longest match wins, as in DeviceFor, but these keys are stored as given. Without its
        // final "/", "/mnt/a" would also match "/mnt/ab/".
        if (key.startsWith(it.key()) && it.key().size() > best) {
            best = it.key().size();
            policy = it.value();
        }
    }
    return policy ? *policy : LinuxPlatform::AccessTimesOf(path);
}

quint64 FakePlatform::MountGeneration() {
    return LinuxPlatform::MountGeneration() + s_changes;
}

FileIdentity FakePlatform::RealRecord(const QString& path, const FileIdentity& expected) {
    FileIdentity real = expected;
    FindData now;
    // LinuxPlatform's Describe is named outright, since the override would put the scripted device
    // back. If it fails, or the record is not known, expected goes on unchanged.
    if (expected.known && DeviceFor(path) && LinuxPlatform::Describe(path, now))
        real.device = now.device;
    return real;
}

FileOpResult FakePlatform::MoveToTrash(const QString& path, const FileIdentity& expected,
                                       TrashRecord* record) {
    // A forced result returns without touching the file or filling record.
    return m_trashResult ? *m_trashResult
                         : LinuxPlatform::MoveToTrash(path, RealRecord(path, expected), record);
}

FileOpResult FakePlatform::DeleteFile(const QString& path, const FileIdentity& expected) {
    return m_deleteResult ? *m_deleteResult
                          : LinuxPlatform::DeleteFile(path, RealRecord(path, expected));
}

FileOpResult FakePlatform::MoveFile(const QString& path, const QString& destinationFolder,
                                    const ReplaceQuestion& askReplace,
                                    const FileIdentity& expected,
                                    const CopyProgress& progress) {
    // When forced, neither askReplace nor progress is called.
    return m_moveResult ? *m_moveResult
                        : LinuxPlatform::MoveFile(path, destinationFolder, askReplace,
                                                  RealRecord(path, expected), progress);
}

int FakePlatform::OpenAssociated(const QString& path) {
    // Recorded before the answer is chosen, so refused openings are listed too.
    m_shellCalls.push_back({QStringLiteral("OpenAssociated"), path, {}});
    const auto it = m_openResults.constFind(path);
    if (it != m_openResults.cend())
        return *it;
    FindData fd;
    return LinuxPlatform::Describe(path, fd) ? OpenResult::Opened : OpenResult::NotFound;
}

QString FakePlatform::AssociatedApplication(const QString& path) {
    // An unscripted path gives an empty string.
    return m_applications.value(path);
}

bool FakePlatform::StartProgram(const QString& program, const QStringList& arguments) {
    m_shellCalls.push_back({QStringLiteral("StartProgram"), program, arguments});
    return m_startResult;
}

bool FakePlatform::ShowProperties(const QString& path) {
    m_shellCalls.push_back({QStringLiteral("ShowProperties"), path, {}});
    return m_propertiesResult;
}
