// The score book: best scores per player and leaderboard, and their text file.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/score_book.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app.h"
#include "platform/core/text_file.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr const char* kHeader = "# skarvel simulated leaderboards 1";

// A line holds a leaderboard identifier, a player's name and a score, and the book keeps one
// line per player and leaderboard: a thousand players on ten leaderboards fit in well under a
// megabyte. A larger file is not a score book.
constexpr size_t kFileLimit = 1 << 20;

// Tabs and line breaks would break the file's lines.
std::string clean(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void ScoreBook::open(const std::string& path, Log& log) {
    path_ = path;
    boards_.clear();
    dirty_ = false;
    if (path.empty()) return;
    std::string text;
    const TextFileRead read = readTextFile(path, kFileLimit, text);
    if (read.error == ENOENT) return;  // no scores yet
    if (!read.ok) {
        // Never written either: replacing a file that cannot be read (and the scores it holds),
        // a device or a large file of something else with the scores would destroy it.
        path_.clear();
        log.error("game services: the scores file " + path + " " + read.why +
                  "; the scores are kept in memory only (set scores_file to a text file)");
        return;
    }
    std::istringstream in(text);
    std::string line;
    int n = 0;
    std::map<std::string, std::vector<Entry>> entries;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        const auto a = line.find('\t');
        const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
        int64_t score = 0;
        const char* end = line.data() + line.size();
        if (b == std::string::npos || std::from_chars(line.data() + b + 1, end, score).ptr != end) {
            log.error("game services: " + path + ":" + std::to_string(n) +
                      " is not a score line; starting with no scores (the file is replaced at "
                      "the next score)");
            return;
        }
        entries[line.substr(0, a)].push_back({line.substr(a + 1, b - a - 1), score});
    }
    for (auto& [board, list] : entries) {
        std::sort(list.begin(), list.end(),
                  [](const Entry& x, const Entry& y) { return x.score > y.score; });
    }
    boards_ = std::move(entries);
}

bool ScoreBook::record(const std::string& board, const std::string& player, int64_t score) {
    std::vector<Entry>& entries = boards_[board];
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.player == player; });
    if (it != entries.end() && it->score >= score) return false;
    if (it == entries.end()) {
        entries.push_back({clean(player), score});
    } else {
        it->score = score;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.score > y.score; });
    dirty_ = true;
    return true;
}

std::optional<int64_t> ScoreBook::best(const std::string& board, const std::string& player) const {
    auto b = boards_.find(board);
    if (b == boards_.end()) return std::nullopt;
    for (const Entry& e : b->second)
        if (e.player == player) return e.score;
    return std::nullopt;
}

bool ScoreBook::flush(Log& log) {
    if (!dirty_) return true;
    dirty_ = false;
    if (path_.empty()) return true;
    std::ostringstream out;
    out << kHeader << "\n";
    for (const auto& [board, entries] : boards_)
        for (const Entry& e : entries)
            out << clean(board) << '\t' << e.player << '\t' << e.score << '\n';
    std::error_code ec;
    const std::filesystem::path file(path_);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temp = path_ + ".tmp";
    bool ok = false;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) {
            f << out.str();
            f.flush();
            ok = bool(f);
        }
    }
    if (ok) {
        std::filesystem::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok && !reportedFailure_) {
        reportedFailure_ = true;
        log.error("game services: cannot write the scores to " + path_ +
                  "; they are kept in memory only (check that the folder can be written)");
    }
    return ok;
}

}  // namespace sk
