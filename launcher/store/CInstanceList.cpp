/*
 * Keeps the list of instances in memory and mirrors it in numbered sections of the settings file.
 * The constructor loads it, lookups and changes work on entries_, and the entry at index i belongs
 * to section number i + 1. Remove and Rename save by themselves; Add does not, so an added entry
 * reaches the file only through a later save or a list made with saveOnClose.
 */
#include "launcher/store/CInstanceList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "platform/Profile.h"

namespace {

constexpr const char* kCountSection = "VlInstance";

std::string EntrySection(std::size_t number) { return kCountSection + std::to_string(number); }

// The highest number n for which a section "VlInstance<n>" is in the file (0 for none):
// no entry beyond it can hold anything, so a hand-edited count of two billion costs
// nothing.
int HighestEntrySection(const std::vector<std::string>& sections) {
    const std::string_view prefix = kCountSection;
    int highest = 0;
    for (const std::string& name : sections) {
        // Skips the bare count section and anything with more than ten characters after the
        // prefix, as the largest int has ten digits. It also keeps the loop below within the name.
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) {
            continue;
        }
        bool matches = true;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            matches = matches && std::tolower(static_cast<unsigned char>(name[i])) ==
                                     std::tolower(static_cast<unsigned char>(prefix[i]));
        }
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        int number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Only numbers as EntrySection writes them count. Given "VlInstance2", "VlInstance07" and
        // "VlInstance3x" the result is 2.
        if (matches && digits.front() != '0' && error == std::errc() &&
            end == digits.data() + digits.size()) {
            highest = std::max(highest, number);
        }
    }
    return highest;
}

}  // namespace

CInstanceList::CInstanceList(bool saveOnClose, const std::string& programFolder)
    : file_(SettingsFilePath(programFolder)), saveOnClose_(saveOnClose) {
    Load();
}

CInstanceList::~CInstanceList() {
    if (saveOnClose_) {
        // The result is lost here; a caller that must know whether the file was written calls Save
        // itself.
        Save();
    }
}

void CInstanceList::Load() {
    entries_.clear();
    const platform::ProfileReader reader(file_);
    const std::vector<std::string> sections = reader.SectionNames();
    // A missing section within the count reads as an empty entry, but never more entries
    // than the file has sections: one section numbered two billion must not make two
    // billion entries.
    const int count = std::min({reader.GetInt(kCountSection, "InstanceNum", 0),
                                HighestEntrySection(sections), int(sections.size())});
    for (int number = 1; number <= count; ++number) {
        const std::string section = EntrySection(std::size_t(number));
        entries_.push_back({reader.GetString(section, "InstanceName", ""),
                            reader.GetString(section, "InstanceVersion", "")});
    }
}

bool CInstanceList::Save() const {
    bool saved = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The write stands before "&& saved", so the remaining entries are still written after one
        // has failed.
        saved = platform::WritePrivateProfileString(EntrySection(i + 1), "InstanceName",
                                                    entries_[i].Name, file_) &&
                saved;
        saved = platform::WritePrivateProfileString(EntrySection(i + 1), "InstanceVersion",
                                                    entries_[i].Version, file_) &&
                saved;
    }
    // The count goes last, so a new entry is counted only after its section has been attempted.
    return platform::WritePrivateProfileString(kCountSection, "InstanceNum",
                                               std::to_string(entries_.size()), file_) &&
           saved;
}

bool CInstanceList::Contains(const std::string& name) const { return IndexOf(name) != -1; }

int CInstanceList::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Name == name) {
            return int(i);
        }
    }
    return -1;
}

// An unknown name and an entry without a version both give an empty string; Contains tells them
// apart.
std::string CInstanceList::GetVersion(const std::string& name) const {
    const int index = IndexOf(name);
    return index == -1 ? std::string() : entries_[std::size_t(index)].Version;
}

void CInstanceList::Add(InstanceInfo info) { entries_.push_back(std::move(info)); }

bool CInstanceList::Remove(const std::string& name) {
    const int index = IndexOf(name);
    if (index == -1) {
        return false;
    }
    entries_.erase(entries_.begin() + index);
    if (!Save()) {
        return false;
    }
    // Saving has moved the later entries down by one. Removing A from A, B, C writes B and C to
    // sections 1 and 2 and leaves section 3 to delete. The result is not needed, since the saved
    // count already excludes that section.
    platform::DeletePrivateProfileSection(EntrySection(entries_.size() + 1), file_);
    return true;
}

bool CInstanceList::Rename(const std::string& oldName, const std::string& newName) {
    const int index = IndexOf(oldName);
    if (index != -1) {
        entries_[std::size_t(index)].Name = newName;
    }
    // Save stands first so that it runs even when no entry matched.
    return Save() && index != -1;
}
