#include "launcher/store/CInstanceList.h"

#include "platform/Profile.h"

namespace {

constexpr const char* kCountSection = "VlInstance";

std::string EntrySection(std::size_t number) { return kCountSection + std::to_string(number); }

}  // namespace

CInstanceList::CInstanceList(bool saveOnClose, const std::string& programFolder)
    : file_(SettingsFilePath(programFolder)), saveOnClose_(saveOnClose) {
    Load();
}

CInstanceList::~CInstanceList() {
    if (saveOnClose_) {
        Save();
    }
}

void CInstanceList::Load() {
    entries_.clear();
    const int count = platform::GetPrivateProfileInt(kCountSection, "InstanceNum", 0, file_);
    for (int number = 1; number <= count; ++number) {
        const std::string section = EntrySection(std::size_t(number));
        entries_.push_back({platform::GetPrivateProfileString(section, "InstanceName", "", file_),
                            platform::GetPrivateProfileString(section, "InstanceVersion", "", file_)});
    }
}

void CInstanceList::Save() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        platform::WritePrivateProfileString(EntrySection(i + 1), "InstanceName", entries_[i].Name,
                                            file_);
        platform::WritePrivateProfileString(EntrySection(i + 1), "InstanceVersion",
                                            entries_[i].Version, file_);
    }
    platform::WritePrivateProfileString(kCountSection, "InstanceNum",
                                        std::to_string(entries_.size()), file_);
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
    Save();
    platform::DeletePrivateProfileSection(EntrySection(entries_.size() + 1), file_);
    return true;
}

bool CInstanceList::Rename(const std::string& oldName, const std::string& newName) {
    const int index = IndexOf(oldName);
    if (index != -1) {
        entries_[std::size_t(index)].Name = newName;
    }
    Save();
    return index != -1;
}
