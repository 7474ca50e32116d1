/*
 * Unpacks a ZIP held in memory into a map from matching key to content, and keeps one such archive
 * per resource id. minizip works through callbacks that move a position along the buffer instead
 * of a file. FromMemory copies the items it accepts into the map, so the buffer is needed only
 * during that call. Storing and lookup both go through Key, which is what makes differently
 * written names meet. RegisterSkinResource has to run before SkinResource is asked for an id, or
 * the caller gets an empty archive.
 */
#include "ui/SkinArchive.h"

#include <unzip.h>

#include <cstring>
#include <vector>

namespace {

// minizip reads through these callbacks from a buffer held in memory.
struct MemoryFile {
    const unsigned char* data;
    std::size_t size;
    std::size_t position = 0;
};

// unzOpen2 passes on the opaque pointer of the function table, here the MemoryFile; returning it
// makes it the stream the other callbacks receive. The file name is ignored.
voidpf OpenMemory(voidpf opaque, const char*, int) {
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // Near the end only the rest is copied: with size 100, position 90 and a request for 64, count
    // is 10. SeekMemory leaves position at or below size, so the subtraction cannot wrap.
    const std::size_t count = std::min<std::size_t>(size, file->size - file->position);
    std::memcpy(buffer, file->data + file->position, count);
    file->position += count;
    return uLong(count);
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}

long TellMemory(voidpf, voidpf stream) {
    return long(static_cast<MemoryFile*>(stream)->position);
}

long SeekMemory(voidpf, voidpf stream, uLong offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    std::size_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = file->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = file->size;
    }
    if (base + offset > file->size) {
        return -1;
    }
    file->position = base + offset;
    return 0;
}

int CloseMemory(voidpf, voidpf) {
    return 0;
}
int ErrorMemory(voidpf, voidpf) {
    return 0;
}

// Built on first call, so a registration from another source file's static initialiser already
// finds the map.
std::map<int, SkinArchive>& Registry() {
    static std::map<int, SkinArchive> registry;
    return registry;
}

}  // namespace

SkinArchive SkinArchive::FromMemory(const unsigned char* data, std::size_t size) {
    SkinArchive archive;
    MemoryFile file{data, size};
    zlib_filefunc_def functions{OpenMemory, ReadMemory,  WriteMemory, TellMemory,
                                SeekMemory, CloseMemory, ErrorMemory, &file};
    unzFile zip = unzOpen2(nullptr, &functions);
    if (zip == nullptr) {
        return archive;
    }
    std::size_t total = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info info{};
        char name[1024];
        // The declared sizes are only claims: an item is read in pieces up to the limits,
        // and kept only when its real size is the declared one.
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= sizeof name || info.uncompressed_size > kMaxItemSize ||
            total + info.uncompressed_size > kMaxTotalSize || unzOpenCurrentFile(zip) != UNZ_OK) {
            continue;
        }
        QByteArray content;
        char piece[16384];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, piece, sizeof piece)) > 0 &&
               std::size_t(content.size()) + std::size_t(read) <= info.uncompressed_size) {
            content.append(piece, read);
        }
        // Closing stands first in the condition so that it happens whatever read is; it also
        // reports a wrong checksum. A negative read is an error, and a positive one means the last
        // piece went past the declared size.
        const bool complete = unzCloseCurrentFile(zip) == UNZ_OK && read == 0;
        if (complete && std::size_t(content.size()) == info.uncompressed_size) {
            // Only kept items count towards the total. When two names give the same key, the later
            // item replaces the earlier.
            total += std::size_t(content.size());
            archive.items_[Key(QString::fromUtf8(name, qsizetype(info.size_filename)))] = content;
        }
    }
    unzClose(zip);
    return archive;
}

QString SkinArchive::Key(const QString& name) {
    QString key = name;
    key.replace('\\', '/');
    return key.toLower();
}

std::optional<QByteArray> SkinArchive::Read(const QString& name) const {
    const auto found = items_.find(Key(name));
    if (found == items_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<QString> SkinArchive::Names() const {
    std::vector<QString> names;
    for (const auto& [name, content] : items_) {
        names.push_back(name);
    }
    return names;
}

bool SkinArchive::Contains(const QString& name) const {
    return items_.count(Key(name)) != 0;
}

void RegisterSkinResource(int id, const unsigned char* data, std::size_t size) {
    Registry()[id] = SkinArchive::FromMemory(data, size);
}

const SkinArchive& SkinResource(int id) {
    static const SkinArchive empty;
    const auto found = Registry().find(id);
    return found == Registry().end() ? empty : found->second;
}
