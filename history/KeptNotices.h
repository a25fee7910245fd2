#pragma once

// Notices about files kept aside (a damaged database, another database's backup), recorded in a
// small file beside the database before the file is moved, and shown at every start until the user
// has seen them: a program killed between the move and its notice still names the kept file at the
// next start. A notice whose file was never moved (killed before the move) is dropped unseen.

#include <string>
#include <vector>

namespace tanvel {

class KeptNotices {
public:
    static constexpr const char *kFileName = "tanvel-notices.txt";

    struct Notice {
        std::string kept; // the file kept aside
        std::string text; // what the user is told
        bool operator==(const Notice &) const = default;
    };

    // The notices of the database in dataFolder.
    explicit KeptNotices(const std::string &dataFolder);

    // Adds a notice (replacing one about the same file); false when it could not be recorded.
    bool Record(const Notice &notice);
    std::vector<Notice> Pending() const;
    // The user has seen the notice about that file: it goes (the record with it, once empty).
    bool Seen(const std::string &kept);

private:
    bool Write(const std::vector<Notice> &notices);

    std::string m_file;
};

} // namespace tanvel
