/*
 * Parses an archive held in a string into a list of entries that tests can compare. ReadZip finds
 * the end record, walks the central directory it points to, and follows each entry to its local
 * header and data, which InflateRaw unpacks. A broken structure makes ReadZip return false, while
 * a wrong checksum or local header only clears a flag on the entry, so tests must check those
 * flags themselves.
 */
#pragma once
// Reads back the archives the program writes, from their central directory, with each entry's
// data inflated and its checksum checked: enough for tests to see exactly what a package holds.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace lvtest {

struct CZipEntry {
    std::string Name;
    unsigned Method = 0, Flags = 0, ExternalAttributes = 0, Crc = 0;
    unsigned long Size = 0;
    std::string Data;     // inflated (or stored) content
    bool CrcMatches = false;
    bool LocalHeaderMatches = false; // the local header repeats the name, sizes and checksum
};

// Low byte first; reading past the end gives 0, so a signature test there fails.
inline unsigned ZipGet16(const std::string& s, size_t at)
{
    return at + 2 <= s.size() ? (unsigned char)s[at] | ((unsigned char)s[at + 1] << 8) : 0;
}
// The bytes 50 4B 01 02 give 0x4B50 and 0x0201, together 0x02014B50, the mark of a central
// directory entry.
inline unsigned ZipGet32(const std::string& s, size_t at) { return ZipGet16(s, at) | (ZipGet16(s, at + 2) << 16); }

inline std::string InflateRaw(const std::string& compressed, size_t expected)
{
    std::string out(expected, '\0');
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // Negative window bits select raw deflate data, without the zlib header and trailer that zip
    // entries do not have.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::string();
    stream.next_in = (Bytef*)compressed.data();
    stream.avail_in = (uInt)compressed.size();
    stream.next_out = (Bytef*)&out[0];
    stream.avail_out = (uInt)out.size();
    int result = expected ? inflate(&stream, Z_FINISH) : Z_STREAM_END;
    // Even an empty file has a deflate stream with an end mark. The scratch buffer gives inflate
    // somewhere to write, so that it can reach that mark.
    if (!expected) {
        char scratch[16];
        stream.next_out = (Bytef*)scratch;
        stream.avail_out = sizeof(scratch);
        result = inflate(&stream, Z_FINISH);
    }
    inflateEnd(&stream);
    // Data that is cut short or unpacks to more than expected does not reach the stream end within
    // the buffer, and gives this text instead of the content.
    return result == Z_STREAM_END ? out : std::string("<inflate failed>");
}

// False when the archive's end record or central directory cannot be found.
inline bool ReadZip(const std::string& zip, std::vector<CZipEntry>* entries, std::string* comment = nullptr)
{
    // Emptied first, but a false result part way through leaves the entries read so far.
    entries->clear();
    if (zip.size() < 22)
        return false;
    // The end record has 22 bytes when no comment follows, and only that place is looked at.
    size_t end = zip.size() - 22;
    if (ZipGet32(zip, end) != 0x06054b50)
        return false;
    if (comment)
        *comment = zip.substr(end + 22, ZipGet16(zip, end + 20));
    const unsigned count = ZipGet16(zip, end + 10);
    size_t at = ZipGet32(zip, end + 16);
    for (unsigned i = 0; i < count; ++i) {
        if (ZipGet32(zip, at) != 0x02014b50)
            return false;
        CZipEntry entry;
        entry.Flags = ZipGet16(zip, at + 8);
        entry.Method = ZipGet16(zip, at + 10);
        entry.Crc = ZipGet32(zip, at + 16);
        const unsigned compressedSize = ZipGet32(zip, at + 20);
        entry.Size = ZipGet32(zip, at + 24);
        const unsigned nameLength = ZipGet16(zip, at + 28), extra = ZipGet16(zip, at + 30), note = ZipGet16(zip, at + 32);
        entry.ExternalAttributes = ZipGet32(zip, at + 38);
        const size_t local = ZipGet32(zip, at + 42);
        entry.Name = zip.substr(at + 46, nameLength);
        // The fixed part has 46 bytes, so an entry named "Glass/" without extra field or note is
        // 52 bytes long.
        at += 46 + nameLength + extra + note;
        if (ZipGet32(zip, local) != 0x04034b50)
            return false;
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the central one, so the data position is worked out from the local values.
        const size_t data = local + 30 + ZipGet16(zip, local + 26) + ZipGet16(zip, local + 28);
        entry.LocalHeaderMatches = zip.substr(local + 30, ZipGet16(zip, local + 26)) == entry.Name &&
                                   ZipGet32(zip, local + 14) == entry.Crc &&
                                   ZipGet32(zip, local + 18) == compressedSize && ZipGet32(zip, local + 22) == entry.Size;
        const std::string raw = zip.substr(data, compressedSize);
        entry.Data = entry.Method == 8 ? InflateRaw(raw, entry.Size) : raw;
        entry.CrcMatches = crc32(0, (const Bytef*)entry.Data.data(), (uInt)entry.Data.size()) == entry.Crc;
        entries->push_back(entry);
    }
    return true;
}

// Names match exactly, so a directory needs its trailing slash. The pointer is good only while the
// vector stays unchanged.
inline const CZipEntry* FindZipEntry(const std::vector<CZipEntry>& entries, const std::string& name)
{
    for (const CZipEntry& entry : entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

} // namespace lvtest
