#pragma once

#include <string>

// A fresh folder below the system's temporary folder, removed with everything in it when
// the object goes away. Path() ends with "/".
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Writes a file below the folder (creating its folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};
