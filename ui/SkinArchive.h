#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The skin ZIP compiled into a program, read from memory. Item names use "/" and match
// without regard to the separator the skin writes ("xmls\X.xml" finds "xmls/X.xml").
class SkinArchive {
public:
    // Skins are small; an item or an archive beyond these is not a skin of ours.
    static constexpr std::size_t kMaxItemSize = 16u << 20;
    static constexpr std::size_t kMaxTotalSize = 64u << 20;

    // Reads every item of the archive; an unreadable archive gives an empty skin, and an
    // unreadable, oversized or over-long-named item is left out.
    static SkinArchive FromMemory(const unsigned char* data, std::size_t size);

    std::optional<QByteArray> Read(const QString& name) const;
    // Every item, by its matching key ("xmls/main.xml").
    std::vector<QString> Names() const;
    bool Contains(const QString& name) const;

private:
    static QString Key(const QString& name);
    std::map<QString, QByteArray> items_;
};

// The skins compiled into this program, by resource id (134 launcher, 131 updater).
void RegisterSkinResource(int id, const unsigned char* data, std::size_t size);
const SkinArchive& SkinResource(int id);
