#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite_db.h"
#include "tracking/tracking_records.h"

namespace ks {

// The file that holds the tracking list and its history, in the data folder.
inline constexpr const char* kTrackingFileName = "TRACKING.DB";

// The tracking list, its runs and checks, the result lists of the pages read and the page
// archive, in one SQLite file (WAL, so a reader never blocks a run). One object per thread.
class TrackingDb {
public:
    enum class Opening { MustExist, CreateWhenMissing };
    // Throws SqliteError naming the file when it is missing (MustExist), is not a tracking
    // database, is damaged, or comes from a newer version; such a file is left as it was.
    // An older version is brought up to date.
    TrackingDb(const std::filesystem::path& file, Opening opening);

    const std::filesystem::path& File() const { return m_file; }
    SqliteDb& Connection() { return m_db; }

    std::vector<TrackItem> Items() const;
    // Adds the items in one transaction; an item already listed takes the new depth and
    // strictness. Returns how many were new.
    int AddItems(const std::vector<TrackItem>& items);
    // Removes the items of term and site on `engines` (all engines when empty); their
    // history stays. Returns how many were removed.
    int RemoveItems(const std::string& term, const std::string& site,
                    const std::vector<std::string>& engines);

    // A new run; `shard` is "K/N" or empty.
    int64_t BeginRun(std::time_t started, const std::string& shard);
    void EndRun(int64_t run, std::time_t ended, const std::string& ending);
    // Writes the check and the pages it read (results and archive) in one transaction and
    // sets check.id.
    void RecordCheck(CheckRecord& check, const std::vector<PageRecord>& pages);

    // The most recent runs first.
    std::vector<RunRecord> Runs(int limit) const;
    // Checks in time order (then by run).
    std::vector<CheckRecord> History(const HistoryFilter& filter) const;
    // The item's checks, newest first, at most `limit`.
    std::vector<CheckRecord> LatestChecks(const TrackItem& item, int limit) const;
    // The item's found and not-found checks, newest first, at most `limit`.
    std::vector<CheckRecord> LatestReadChecks(const TrackItem& item, int limit) const;
    ItemSummary Summary(const TrackItem& item) const;

    // Calls `visit` with each check of `engine` (every engine when empty) from `since` on
    // that has archived pages, oldest first, and those pages in order, bodies decompressed (a
    // body that does not decompress is left empty). The pages' storage is reused from one
    // check to the next: `visit` keeps what it needs of them.
    void VisitArchivedChecks(
        const std::string& engine, std::time_t since,
        const std::function<void(const CheckRecord&, std::span<PageRecord>)>& visit) const;
    // Rewrites each check's outcome, rank, page, url, request and reason, and the result
    // lists of its pages (by page id), all in one transaction.
    void RewriteChecks(const std::vector<std::pair<CheckRecord, std::vector<PageRecord>>>& checks);
    // Drops the archived pages of the oldest runs until the archive holds at most
    // `budgetBytes`; the checks and result lists stay. Returns the pages dropped.
    int TrimArchive(int64_t budgetBytes);
    // The checks of `term` on `engine` for sites other than `otherThan`, oldest run first,
    // each with the pages it read and their result lists (no bodies).
    std::vector<std::pair<CheckRecord, std::vector<PageRecord>>> ReadPages(
        const std::string& term, const std::string& engine, const std::string& otherThan) const;
    // Adds the check unless its run already has one for its term, site and engine; true
    // when it was added.
    bool AddCheckIfMissing(const CheckRecord& check);
    // The item's depth and strictness as listed; none when it is no longer listed.
    std::optional<TrackItem> ListedItem(const std::string& term, const std::string& site,
                                        const std::string& engine) const;

private:
    static void RewritePage(const PageRecord& page, SqliteStatement& verdict,
                            SqliteStatement& clear, SqliteStatement& insert);
    std::vector<CheckRecord> ItemChecks(const TrackItem& item, int limit, bool readOnly) const;

    std::filesystem::path m_file;
    bool m_created;  // this opening made the file
    SqliteDb m_db;
};

}  // namespace ks
