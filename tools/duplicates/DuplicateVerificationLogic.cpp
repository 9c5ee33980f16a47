// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateVerificationLogic.h"

#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/OpenNotice.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/LinkReplace.h"

#include <algorithm>

// A removal that was not carried out gets its action line as the removals do.
static void LogDuplicateRefusal(const QString& what, const QString& path) {
    WriteLogLine(QStringLiteral("    ACTION: ") + what + QLatin1Char('-') +
                 PathCodec::DisplayText(path));
    // Flushed at once, so the line is handed on before a caller goes on to open its message box.
    FlushSearchLog();
}

// Fills one row and appends it, together with an empty icon slot that IconOf fills on first use.
// The content group is not known yet: SetContentGroups sets it later and matches its list to the
// rows by position, so the order of these calls counts.
void DuplicateVerificationLogic::AddInformation(const QString& aName, const QString& aLocation,
                                                const QString& aVersion, qint64 aSize,
                                                const QVariant& aDate,
                                                const FileIdentity& identity,
                                                const QString& lastWrite) {
    DuplicateRow row;
    row.identity = identity;
    row.lastWrite = lastWrite;
    row.name = aName;
    row.location = aLocation;
    row.version = aVersion;
    row.size = QString::number(aSize);
    row.date = DayValueText(aDate);
    // A value of another type leaves the day unset, and Explore then has no access date to
    // remember for this row.
    if (aDate.typeId() == QMetaType::QDate)
        row.day = aDate.toDate();
    // Whatever runs during the yield still sees the set without this row; both lists grow together
    // afterwards.
    TheProgress().Yield();
    m_rows.push_back(row);
    m_icons.emplace_back();
    LogDuplicateMember(row.FullPath(), row.version, aSize, aDate);
}

namespace {

// Prefers the identity recorded with the row and asks the file system by path only when none is
// known. Two rows with equal pairs are treated as two names of one file.
std::pair<quint64, quint64> InodeOf(const DuplicateRow& row) {
    const FileIdentity identity = row.identity.known ? row.identity : IdentityOfPath(row.FullPath());
    return {identity.device, identity.inode};
}

// Index 0 gives A and 25 gives Z; from 26 on the mark is a number counted from one, so 26 gives
// 27.
QString GroupMark(int index) {
    if (index < 26)
        return QString(QChar(u'A' + index));
    return QString::number(index + 1);
}

const QString NoSelectionText = QStringLiteral("Select a file in the list first.");

} // namespace

// Takes one group number per row, in row order; a negative number means the file could not be
// read, and rows beyond the end of a short list get -1. It may run again on the same rows, as it
// does after a link: text and link flag are rebuilt from scratch, so the linked suffix does not
// pile up.
void DuplicateVerificationLogic::SetContentGroups(const std::vector<int>& groups) {
    std::vector<int> seen;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        DuplicateRow& row = m_rows[i];
        row.contentGroup = i < groups.size() ? groups[i] : -1;
        if (row.contentGroup < 0) {
            row.contentText = QStringLiteral("?");
        } else {
            // Marks follow the order in which groups first appear, not their numbers: groups 7, 3,
            // 7 become A, B, A.
            auto it = std::find(seen.begin(), seen.end(), row.contentGroup);
            if (it == seen.end())
                it = seen.insert(seen.end(), row.contentGroup);
            row.contentText = GroupMark(int(it - seen.begin()));
        }
        row.linked = false;
    }
    // Compares each row with the others and stops at the first one that is the same file. Two
    // names of one file in the first group both end up as "A, linked".
    for (size_t i = 0; i < m_rows.size(); ++i) {
        for (size_t k = 0; k < m_rows.size(); ++k) {
            if (i != k && InodeOf(m_rows[i]) == InodeOf(m_rows[k])) {
                m_rows[i].linked = true;
                break;
            }
        }
        if (m_rows[i].linked)
            m_rows[i].contentText += QStringLiteral(", linked");
    }
}

// An unreadable member counts as differing, since nothing is known of its contents. An empty set
// does not differ; the test of each row against the first is never reached there.
bool DuplicateVerificationLogic::MembersDiffer() const {
    for (const DuplicateRow& row : m_rows)
        if (row.contentGroup < 0 || row.contentGroup != m_rows.front().contentGroup)
            return true;
    return false;
}

// The empty string is the sign for the dialog to hide its warning line. An unreadable member
// decides the wording even when the readable ones differ too.
QString DuplicateVerificationLogic::DifferenceWarning() const {
    if (m_rows.empty() || !MembersDiffer())
        return QString();
    for (const DuplicateRow& row : m_rows)
        if (row.contentGroup < 0)
            return QStringLiteral("Some of these files could not be read: only members marked "
                                  "with the same letter hold the same contents.");
    return QStringLiteral("These files do not all hold the same contents: only members marked "
                          "with the same letter are copies of each other.");
}

// Passes a null folder, which tells FindStayingCopy that the file is to be removed or linked, not
// moved.
int DuplicateVerificationLogic::StayingCopy(int index, QString& why) const {
    return FindStayingCopy(index, QString(), why);
}

int DuplicateVerificationLogic::StayingCopyInTree(int index, const QString& folder,
                                                  QString& why) const {
    return FindStayingCopy(index, folder, why);
}

// Returns the row of another member that still holds the contents once the given row is gone from
// its place, or -1. With -1, the reason for the user is in why, except for an index outside the
// rows, where why stays empty. On success why is empty as well.
int DuplicateVerificationLogic::FindStayingCopy(int index, const QString& moveTarget,
                                                QString& why) const {
    why.clear();
    if (index < 0 || index > LastRow())
        return -1;
    // Null, not merely empty, means no move: an empty folder that is not null would still count as
    // a move target.
    const bool moving = !moveTarget.isNull();
    // Without known trees every member counts as being in the one the user searched.
    const bool treeKnown = moving && !m_trees.isEmpty();
    const DuplicateRow& row = m_rows[size_t(index)];
    const QString path = PathCodec::DisplayText(row.FullPath());
    // Without a group there is nothing to compare with, so the answer is no before any other
    // member is looked at.
    if (row.contentGroup < 0) {
        why = QStringLiteral("'%1' could not be read, so Tidymoor cannot make sure that a copy "
                             "of it stays. The file is kept.")
                  .arg(path);
        return -1;
    }
    const auto inode = InodeOf(row);
    QString linkedTo;
    bool sameGroup = false;
    for (int k = 0; k <= LastRow(); ++k) {
        const DuplicateRow& other = m_rows[size_t(k)];
        if (k == index || other.contentGroup != row.contentGroup)
            continue;
        // A copy moved out of the tree earlier keeps the contents somewhere, not where the
        // user searched.
        if (treeKnown && !InsideSearchedTrees(other.location))
            continue;
        if (InodeOf(other) == inode) {
            // Removing one name frees nothing; moving it away leaves the file under the other.
            if (moving) {
                // The other name is looked up again now, because its recorded identity may be out
                // of date. It counts only if it still leads to the same file; otherwise the move
                // could take away the last name in the folders searched.
                const FileIdentity now = IdentityOfPath(other.FullPath());
                if (now.known && std::pair(now.device, now.inode) == inode)
                    return k;
            }
            linkedTo = PathCodec::DisplayText(other.FullPath());
            continue;
        }
        // Set before the comparison, so that a member of the same group whose bytes no longer
        // match leads to the message about changed files and not to the one about a last copy.
        sameGroup = true;
        // The hash made the groups; only the bytes of now decide that a copy stays.
        if (SameBytes(row.FullPath(), other.FullPath(), [] { TheProgress().Yield(); }))
            return k;
    }
    // The most specific reason comes first. Take a removal with rows A, A and B, where the two A
    // rows are separate files: if their bytes now differ, the change is reported. If they are one
    // file, the two names are reported, and the B row alone gets the last copy message.
    if (sameGroup)
        why = QStringLiteral("'%1' no longer holds the same bytes as the other copies in this "
                             "set: it or they have changed since the search. The file is kept.")
                  .arg(path);
    else if (moving)
        why = QStringLiteral("'%1' is the last copy of its contents in the folders searched: "
                             "moving it to '%2' would take its contents out of them. Choose a "
                             "folder inside the search, or Cancel to leave the file where it is.")
                  .arg(path, PathCodec::DisplayText(moveTarget));
    else if (!linkedTo.isEmpty())
        why = QStringLiteral("'%1' and '%2' are two names of one file: removing one frees no "
                             "space. The file is kept.")
                  .arg(path, linkedTo);
    else
        why = QStringLiteral("'%1' is the last copy of its contents in this set: the other files "
                             "hold different contents, so removing it would lose them. The file "
                             "is kept.")
                  .arg(path);
    return -1;
}

// Keeps each root twice at the same position, as given and with links resolved. The closing slash
// makes the prefix test stop at a folder boundary: /data/pics/ does not match /data/pics2/.
void DuplicateVerificationLogic::SetSearchedTrees(const QStringList& roots) {
    m_trees.clear();
    m_realTrees.clear();
    for (const QString& root : roots) {
        m_trees << (root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        m_realTrees << RealFolderOf(m_trees.back());
    }
}

bool DuplicateVerificationLogic::InsideSearchedTrees(const QString& folder) const {
    const QString given = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Both as typed and with links resolved: a folder reached through a link into the tree is
    // in it, and one that only looks inside by name but leads elsewhere is not.
    const QString real = RealFolderOf(given);
    for (qsizetype i = 0; i < m_trees.size(); ++i) {
        const QString& realRoot = m_realTrees.at(i);
        // When both sides have a resolved path, that alone decides for this root. The spelling as
        // given is the fallback when either one is empty.
        if (!real.isEmpty() && !realRoot.isEmpty()) {
            if (real.startsWith(realRoot))
                return true;
        } else if (given.startsWith(m_trees.at(i))) {
            return true;
        }
    }
    return false;
}

// A target inside the searched trees needs no comparison, as the contents stay within them. For
// another target, or when no trees are known, a different member must be shown to keep the
// contents. A refusal is logged and told here, so the caller needs only the result.
bool DuplicateVerificationLogic::MayMoveTo(int index, const QString& folder) {
    if (index < 0 || index > LastRow())
        return false;
    if (!m_trees.isEmpty() && InsideSearchedTrees(folder))
        return true;
    QString why;
    if (StayingCopyInTree(index, folder, why) >= 0)
        return true;
    LogDuplicateRefusal(QStringLiteral("Refused"), m_rows[size_t(index)].FullPath());
    Tell(TheMessages(), why, MsgIcon::Critical);
    return false;
}

// An empty answer means the removal may go ahead. An index outside the rows gives an empty answer
// too, so the caller must have checked the selection first.
QString DuplicateVerificationLogic::WhyKeep(int index) const {
    QString why;
    StayingCopy(index, why);
    return why;
}

// Frees the space of the selected file while its name stays in place. The row therefore remains in
// the list, unlike after Recycle or Delete, and RemovedCount is not raised. Each way out after the
// staying copy is looked for clears the selection.
void DuplicateVerificationLogic::ReplaceByLink() {
    if (!NeedSelection())
        return;
    if (SearchLogFailed())
        return;
    const int index = m_selectedRow;
    const QString path = m_rows[size_t(index)].FullPath();
    QString why;
    const int stay = StayingCopy(index, why);
    if (stay < 0) {
        LogDuplicateRefusal(QStringLiteral("Refused"), path);
        Tell(TheMessages(), why, MsgIcon::Critical);
        ClearSelection();
        return;
    }
    const QString keep = m_rows[size_t(stay)].FullPath();
    // Measured while the path still leads to the old file; after the replacement its former size
    // could not be read there. It is counted only on success.
    const qint64 actual = FileInfo(path, InfoActualSpace, FactsByPath()).toLongLong();
    // The leading colons pick the free function, since the plain name would find this member. The
    // recorded identity goes along, and the Changed outcome leaves the file alone.
    const LinkOutcome outcome = ::ReplaceByLink(path, m_rows[size_t(index)].identity, keep);
    if (outcome.code == LinkOutcome::Changed) {
        LogDuplicateRefusal(QStringLiteral("Left alone"), path);
        Tell(TheMessages(),
             QStringLiteral("'%1' has changed since the search, so it was left alone.")
                 .arg(PathCodec::DisplayText(path)),
             MsgIcon::Critical);
        ClearSelection();
        return;
    }
    if (!outcome.ok()) {
        Tell(TheMessages(),
             QStringLiteral("Could not replace '%1' by a link to '%2': %3.")
                 .arg(PathCodec::DisplayText(path), PathCodec::DisplayText(keep), outcome.message),
             MsgIcon::Critical);
        ClearSelection();
        return;
    }
    m_run->Counters.BytesReclaimed += actual;
    m_run->RestoreAccessDate = false;
    WriteLogLine(QStringLiteral("    ACTION: ") +
                 (outcome.code == LinkOutcome::Reflinked ? QStringLiteral("Reflinked-")
                                                         : QStringLiteral("Hard linked-")) +
                 PathCodec::DisplayText(path));
    WriteLogLine(QStringLiteral("        LINKED TO: ") + PathCodec::DisplayText(keep));
    FlushSearchLog();
    // The name now stands for another file: later actions compare with that one.
    DuplicateRow& row = m_rows[size_t(index)];
    // The new identity is looked up from the path alone, so the two roots recorded with the old
    // one are carried over.
    const FileIdentity before = row.identity;
    row.identity = IdentityOfPath(path);
    row.identity.root = before.root;
    row.identity.realRoot = before.realRoot;
    // The group numbers go back in unchanged, so the letters stay the same. The call is made for
    // the link marks: after a hard link both rows now have the same inode.
    std::vector<int> groups;
    for (const DuplicateRow& r : m_rows)
        groups.push_back(r.contentGroup);
    SetContentGroups(groups);
    ClearSelection();
}

void DuplicateVerificationLogic::ShadeAll() {
    m_shaded = true;
}

// Looks the icon up on first use and keeps it, so repainting does not repeat the lookup. The row
// must exist. The reference is good only until rows are added or erased.
const TypeAndIcon& DuplicateVerificationLogic::IconOf(int row) const {
    m_icons.resize(m_rows.size());
    std::optional<TypeAndIcon>& icon = m_icons[size_t(row)];
    if (!icon)
        icon = TypeNameAndIcon(m_rows[size_t(row)].FullPath(), m_run->SmallTypeIcons());
    return *icon;
}

// The remembered path and day are left alone, which is why Unload and Cancel can still put the
// access date back after clearing.
void DuplicateVerificationLogic::ClearGrid() {
    m_rows.clear();
    m_icons.clear();
    m_selectedRow = NoRow;
    m_shaded = false;
    m_fileNameLabel.clear();
    m_fileNameVisible = false;
    m_foldersIconVisible = false;
}

// A row outside the list is ignored and the earlier selection stays.
void DuplicateVerificationLogic::SelectRow(int k) {
    if (k < 0 || k > LastRow())
        return;
    m_selectedRow = k;
    m_fileNameLabel = m_rows[size_t(k)].FullPath();
    m_fileNameVisible = true;
    m_foldersIconVisible = true;
}

// The label and the folder icon keep their visible flags; just the text goes. NeedSelection and
// ShowProperties test that text as well as the row.
void DuplicateVerificationLogic::ClearSelection() {
    m_selectedRow = NoRow;
    m_fileNameLabel.clear();
}

bool DuplicateVerificationLogic::NeedSelection() {
    if (!m_fileNameLabel.isEmpty() && RowSelected())
        return true;
    TheMessages().Beep();
    TheMessages().ShowMessage(NoSelectionText);
    return false;
}

// Content group and icon are kept, as the contents did not change. The new location matters later:
// once it lies outside known trees, FindStayingCopy no longer accepts this row as the copy that
// stays when another member is moved.
void DuplicateVerificationLogic::RelocateRow(int row, const QString& folder) {
    if (row < 0 || row > LastRow())
        return;
    DuplicateRow& moved = m_rows[size_t(row)];
    moved.location = folder;
    // From now on the row's file is the one in its new folder.
    moved.identity = IdentityOfPath(moved.FullPath());
}

// The numbers are the button ids the dialog assigns in the order of its captions and hints, Next
// being 0 and Link 6. A change of order must be made in all of these places.
void DuplicateVerificationLogic::PressButton(int index) {
    switch (index) {
    case 0:
        Next();
        break;
    case 1:
        Explore();
        break;
    case 2:
        Move();
        break;
    case 3:
        Recycle();
        break;
    case 4:
        Delete();
        break;
    case 5:
        Cancel();
        break;
    case 6:
        ReplaceByLink();
        break;
    default:
        break;
    }
}

// Lowering the visible flag is what ends the dialog: it tests the flag after each button. The
// remembered access date is not put back here, as it is in Unload, Release and Cancel.
void DuplicateVerificationLogic::Next() {
    ClearGrid();
    TheMessages().ShowMessage(QStringLiteral("Checking..."));
    m_visible = false;
}

// The dialog calls this from its close event if the set is still visible, so a set already ended
// by a button is not unloaded again.
void DuplicateVerificationLogic::Unload() {
    ClearGrid();
    PutBack();
    m_visible = false;
}

// Unlike Unload, this keeps the rows and the selection.
void DuplicateVerificationLogic::Release() {
    PutBack();
    m_visible = false;
}

void DuplicateVerificationLogic::PutBack() {
    PutBackAccessDate(m_rememberedPath, m_rememberedDay, m_run->RestoreAccessDate);
}

// There is room for one file only. Explore therefore puts the previous one back before it
// remembers the next.
void DuplicateVerificationLogic::Remember(const DuplicateRow& row) {
    m_run->RestoreAccessDate = true;
    m_rememberedPath = row.FullPath();
    m_rememberedDay = row.day;
}

// The previously opened file is dealt with first, even when nothing is selected now.
void DuplicateVerificationLogic::Explore() {
    PutBack();
    if (!NeedSelection())
        return;
    const DuplicateRow& row = m_rows[size_t(m_selectedRow)];
    const QString path = row.FullPath();
    // Path and row are read before the file is opened. Every result other than NoProgram takes the
    // second branch.
    if (ThePlatform().OpenAssociated(path) == OpenResult::NoProgram) {
        TheReviews().ShowOpenWith(path);
        if (row.day.isValid())
            Remember(row);
        else
            m_run->RestoreAccessDate = false;
    } else if (row.day.isValid()) {
        Remember(row);
    }
}

void DuplicateVerificationLogic::Move() {
    if (!NeedSelection())
        return;
    // Copied because the host receives this object and may change it while the move runs.
    const int row = m_selectedRow;
    m_run->RestoreAccessDate = false;
    ReviewHost& host = TheReviews();
    if (host.HasMoveTo())
        host.MoveDuplicate(*this, row, m_rows[size_t(row)].FullPath());
    // The next press must be aimed again: the moved row must not take it by itself.
    ClearSelection();
}

void DuplicateVerificationLogic::Recycle() {
    if (!NeedSelection())
        return;
    Remove(RemoveOperation::Recycle);
}

void DuplicateVerificationLogic::Delete() {
    if (!NeedSelection())
        return;
    if (ThePreferences().ShowRemoveWarning) {
        FlushSearchLog();
        // An answer of 2 keeps the file, and the selection stays as it was.
        if (AskRemoveFilePermanently(TheMessages()) == 2)
            return;
    }
    Remove(RemoveOperation::Delete);
}

// Shared by Recycle and Delete, which have already checked the selection. The order matters: make
// sure a copy stays, measure the space, remove, then count and log, and take the row out last.
void DuplicateVerificationLogic::Remove(RemoveOperation operation) {
    // A log that could not be written has stopped the search: nothing more is removed.
    if (SearchLogFailed())
        return;
    const DuplicateRow& row = m_rows[size_t(m_selectedRow)];
    // A copy of the path, because the row it comes from is erased at the end.
    const QString path = row.FullPath();
    if (const QString why = WhyKeep(m_selectedRow); !why.isEmpty()) {
        LogDuplicateRefusal(QStringLiteral("Refused"), path);
        Tell(TheMessages(), why, MsgIcon::Critical);
        ClearSelection();
        return;
    }
    // Read before the removal, as the file's space cannot be asked for once it is gone.
    const qint64 actual = FileInfo(path, InfoActualSpace, FactsByPath()).toLongLong();
    const RemoveStatus status =
        RemoveFile(path, QString(), operation, row.identity, m_run->Counters);
    if (status == RemoveStatus::LeftAlone || status == RemoveStatus::Gone) {
        // Not the file the set showed: ignored, and off the list, since no action can reach it.
        LogDuplicateRefusal(status == RemoveStatus::Gone ? QStringLiteral("Already gone")
                                                         : QStringLiteral("Left alone"),
                            path);
        ++m_run->Counters.IgnoredCount;
        RemoveSelectedRow();
        return;
    }
    // For any other failure the row stays and no counter is raised here; the user can select it
    // and try again.
    if (status != RemoveStatus::Done) {
        ClearSelection();
        return;
    }
    m_run->Counters.BytesReclaimed += actual;
    ++m_run->Counters.RemovedCount;
    m_run->RestoreAccessDate = false;
    LogDuplicateAction(operation == RemoveOperation::Recycle, path);
    RemoveSelectedRow();
}

void DuplicateVerificationLogic::RemoveSelectedRow() {
    if (!RowSelected()) {
        TheMessages().Beep();
        return;
    }
    // The last member leaves nothing to show, so the set ends as if Next had been pressed. With
    // two members, removing one leaves the dialog open on the other, which WhyKeep then refuses to
    // give up.
    if (LastRow() == 0) {
        Next();
        return;
    }
    m_rows.erase(m_rows.begin() + m_selectedRow);
    // The icon goes with its row, or the rows below would show their neighbour's. The icon list
    // may be shorter than the rows, hence the test.
    if (size_t(m_selectedRow) < m_icons.size())
        m_icons.erase(m_icons.begin() + m_selectedRow);
    // The row that moved into the place is not what the user aimed at: a second press of the
    // same key must not take it.
    ClearSelection();
}

// Declining the question changes nothing and the dialog stays. Otherwise the cancellation is
// logged and requested from the run before the set is hidden.
void DuplicateVerificationLogic::Cancel() {
    FlushSearchLog();
    if (!AskCancelSearch(TheMessages()))
        return;
    ClearGrid();
    LogVerifiedFile(VerifiedEntry::ActionOnly, ActionCancelSearch, m_run->Counters);
    m_run->CancelRequested = true;
    PutBack();
    m_visible = false;
}

void DuplicateVerificationLogic::OpenFolder() {
    if (!RowSelected())
        return;
    const QString& folder = m_rows[size_t(m_selectedRow)].location;
    TellFolderNotOpened(folder, ThePlatform().OpenAssociated(folder));
}

// Does nothing without a selection, with no beep or message, unlike the buttons that go through
// NeedSelection.
void DuplicateVerificationLogic::ShowProperties() {
    if (m_fileNameLabel.isEmpty() || !RowSelected())
        return;
    TheReviews().ShowProperties(m_rows[size_t(m_selectedRow)].FullPath());
}
