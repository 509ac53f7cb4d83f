/*
 * Writes a ZIP archive in the plain 32-bit format to a temporary file and moves it over the target
 * only when complete. After Open, each added entry appends a local header and its deflated data,
 * then is remembered in a list; Commit turns that list into the central directory, flushes, closes
 * and renames. The write position is shared by all steps and supplies the offsets stored in the
 * archive. Any failure is recorded, and Commit then discards the archive instead of publishing it.
 * Abort, which the destructor also calls, removes an unfinished temporary file.
 */
#include "support/zip_writer.h"

#include "support/path_helpers.h"
#include "support/safe_string.h"

#include <zlib.h>

#include <cstring>

namespace {

const unsigned ZIP_LIMIT = 0xFFFFFFFFu; // this value already means "see the ZIP64 record"
// The end record stores the number of entries in 16 bits.
const size_t ZIP_MAX_ENTRIES = 65535;
// The format version times ten: 2.0 for deflated entries and directories, 1.0 for plain stored
// ones.
const unsigned short VERSION_DEFLATE = 20, VERSION_STORED = 10;
const unsigned short METHOD_STORED = 0, METHOD_DEFLATED = 8;
const unsigned short FLAG_MAXIMUM = 0x0002; // bits 1-2 of a deflated entry: "maximum" compression
const DWORD CHUNK = 64 * 1024;

// ZIP numbers are little-endian. Writing byte by byte gives that order without alignment demands:
// 0x04034b50 becomes 50 4B 03 04, which starts with "PK".
void Put16(unsigned char* at, unsigned value)
{
    at[0] = (unsigned char)value;
    at[1] = (unsigned char)(value >> 8);
}

void Put32(unsigned char* at, unsigned value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

// A null time means now. DOS stamps hold local time in two-second steps.
void ToDosTime(const FILETIME* time, unsigned short* dosTime, unsigned short* dosDate)
{
    FILETIME now, local;
    if (!time) {
        GetSystemTimeAsFileTime(&now);
        time = &now;
    }
    WORD date = 0, clock = 0;
    // The conversion fails for dates outside the DOS range, which starts in 1980; the entry then
    // gets a fixed date instead of failing.
    if (!FileTimeToLocalFileTime(time, &local) || !FileTimeToDosDateTime(&local, &date, &clock)) {
        date = (1 << 5) | 1; // 1980-01-01, the earliest a DOS date holds
        clock = 0;
    }
    *dosTime = clock;
    *dosDate = date;
}

// A reading position in a memory block: each read moves Data forward and lowers Left by the same
// amount.
struct CMemorySource {
    const unsigned char* Data;
    size_t Left;
};

// Reader for DeflateStream: 1 with bytes delivered, 0 at the end, negative on failure. A block of
// 100000 bytes arrives as 65536, then 34464, then 0.
int ReadMemory(void* context, unsigned char* buffer, DWORD size, DWORD* got)
{
    CMemorySource* source = (CMemorySource*)context;
    DWORD count = source->Left < size ? (DWORD)source->Left : size;
    if (count)
        memcpy(buffer, source->Data, count);
    source->Data += count;
    source->Left -= count;
    *got = count;
    return count ? 1 : 0;
}

// Same contract as ReadMemory, but the context is the file handle itself, not a pointer to one.
int ReadHandle(void* context, unsigned char* buffer, DWORD size, DWORD* got)
{
    *got = 0;
    if (!ReadFile((HANDLE)context, buffer, size, got, NULL))
        return -1;
    return *got ? 1 : 0;
}

} // namespace

// Accepts relative names with forward slashes only, so an entry cannot name a drive, a root or a
// parent folder. "a/b/" passes, because the scan stops at the end after the last slash; "a//b" has
// an empty component and "../x" a parent step, so both are refused.
int IsSafeZipEntryName(const char* name)
{
    if (!name || !name[0] || name[0] == '/')
        return 0;
    for (const char* c = name; *c; ++c)
        if (*c == '\\' || *c == ':')
            return 0;
    // Every component but a directory's closing "/" must be a real name.
    for (const char* start = name; *start;) {
        const char* end = strchr(start, '/');
        size_t length = end ? (size_t)(end - start) : strlen(start);
        if (length == 0 || (length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.'))
            return 0;
        if (!end)
            break;
        start = end + 1;
    }
    return 1;
}

CZipWriter::CZipWriter() : m_file(INVALID_HANDLE_VALUE), m_position(0), m_error(ZIP_NOT_OPEN)
{
    m_tempPath[0] = 0;
    m_finalPath[0] = 0;
}

CZipWriter::~CZipWriter() { Abort(); }

// Returns 0 so that callers can record the error and leave in one statement. Only Open sets the
// error back to ZIP_OK, so one failed entry, even a refused name, prevents the commit.
int CZipWriter::Fail(ZipError error)
{
    m_error = error;
    return 0;
}

int CZipWriter::Open(const char* path)
{
    // An archive still in progress is dropped, along with its temporary file, before a new one
    // starts.
    Abort();
    char folder[MAX_PATH];
    if (!path || !path[0] || !SafeCopy(m_finalPath, path) || !GetParentFolder(folder, path, 1))
        return Fail(ZIP_CANNOT_WRITE);
    // GetTempFileNameA makes the file, so the name stays ours until the archive replaces the target.
    if (!GetTempFileNameA(folder, "lvz", 0, m_tempPath)) {
        m_tempPath[0] = 0;
        return Fail(ZIP_CANNOT_WRITE);
    }
    m_file = CreateFileA(m_tempPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (m_file == INVALID_HANDLE_VALUE) {
        DeleteFileA(m_tempPath);
        m_tempPath[0] = 0;
        return Fail(ZIP_CANNOT_WRITE);
    }
    m_position = 0;
    m_entries.clear();
    m_error = ZIP_OK;
    return 1;
}

// May be called repeatedly and in any state. It leaves m_error alone, so the reason for a failure
// can still be read after the cleanup.
void CZipWriter::Abort()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (m_tempPath[0])
        DeleteFileA(m_tempPath);
    m_tempPath[0] = 0;
    m_entries.clear();
    m_position = 0;
}

int CZipWriter::WriteBytes(const void* data, size_t size)
{
    // Keeps the whole archive below the 32-bit limit, which is why offsets and sizes can be
    // narrowed to unsigned elsewhere, and the size to DWORD below.
    if (m_position + size >= ZIP_LIMIT)
        return Fail(ZIP_TOO_BIG);
    DWORD written = 0;
    if (size && (!WriteFile(m_file, data, (DWORD)size, &written, NULL) || written != size))
        return Fail(ZIP_CANNOT_WRITE);
    m_position += size;
    return 1;
}

// Checks and fills the entry but writes nothing. The offset is taken from the current position, so
// the local header must be the next thing written.
int CZipWriter::BeginEntry(CEntry* entry, const char* name, int directory, const FILETIME* time)
{
    if (m_file == INVALID_HANDLE_VALUE)
        return Fail(ZIP_NOT_OPEN);
    if (m_entries.size() >= ZIP_MAX_ENTRIES)
        return Fail(ZIP_TOO_MANY);
    if (!IsSafeZipEntryName(name))
        return Fail(ZIP_BAD_NAME);
    entry->Name = name;
    const bool endsWithSlash = entry->Name.back() == '/';
    // A directory is marked by its closing slash: "docs" is stored as "docs/". A file name ending
    // in a slash is refused below, as it would read as a directory.
    if (directory && !endsWithSlash)
        entry->Name += '/';
    if ((!directory && endsWithSlash) || entry->Name.size() >= 0xFFFF)
        return Fail(ZIP_BAD_NAME);
    entry->Crc = entry->CompressedSize = entry->Size = 0;
    entry->Offset = (unsigned)m_position;
    entry->ExternalAttributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    entry->Method = directory ? METHOD_STORED : METHOD_DEFLATED;
    entry->Flags = directory ? 0 : FLAG_MAXIMUM;
    ToDosTime(time, &entry->DosTime, &entry->DosDate);
    return 1;
}

// The fields the local header and the central directory share, from "version needed" to the
// name's length.
void CZipWriter::PutEntryFields(unsigned char* at, const CEntry& entry)
{
    Put16(at, entry.Method == METHOD_DEFLATED ? VERSION_DEFLATE : VERSION_STORED);
    Put16(at + 2, entry.Flags);
    Put16(at + 4, entry.Method);
    Put16(at + 6, entry.DosTime);
    Put16(at + 8, entry.DosDate);
    Put32(at + 10, entry.Crc);
    Put32(at + 14, entry.CompressedSize);
    Put32(at + 18, entry.Size);
    Put16(at + 22, (unsigned)entry.Name.size());
}

// For file data the checksum and sizes are still 0 here and only hold their places until
// PatchLocalHeader fills them in.
int CZipWriter::WriteLocalHeader(const CEntry& entry)
{
    unsigned char header[30];
    Put32(header, 0x04034b50);
    PutEntryFields(header + 4, entry);
    // No extra field; the name follows the 30 bytes directly.
    Put16(header + 28, 0);
    return WriteBytes(header, sizeof(header)) && WriteBytes(entry.Name.data(), entry.Name.size());
}

// The sizes and checksum are known only after the data: they go back into the local header, so
// the archive needs no data descriptors.
int CZipWriter::PatchLocalHeader(const CEntry& entry)
{
    unsigned char fields[12];
    Put32(fields, entry.Crc);
    Put32(fields + 4, entry.CompressedSize);
    Put32(fields + 8, entry.Size);
    LARGE_INTEGER at, end;
    // The checksum lies 14 bytes into the header: 4 for the signature and 10 within the shared
    // fields. An entry at 1000 is patched from 1014 to 1025.
    at.QuadPart = (LONGLONG)entry.Offset + 14;
    end.QuadPart = (LONGLONG)m_position;
    DWORD written = 0;
    // Overwriting does not go through WriteBytes, since the archive does not grow. The file
    // pointer must return to the end, or the next entry would overwrite this one.
    if (!SetFilePointerEx(m_file, at, NULL, FILE_BEGIN) || !WriteFile(m_file, fields, sizeof(fields), &written, NULL) ||
        written != sizeof(fields) || !SetFilePointerEx(m_file, end, NULL, FILE_BEGIN))
        return Fail(ZIP_CANNOT_WRITE);
    return 1;
}

// Compresses whatever the reader delivers, chunk by chunk, and stores the checksum and both sizes
// in the entry only on success. Memory use stays the same however large the input is.
int CZipWriter::DeflateStream(CEntry* entry, int (*read)(void* context, unsigned char* buffer, DWORD size, DWORD* got),
                              void* context)
{
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // Negative window bits: raw deflate, as ZIP entries hold it.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Fail(ZIP_CANNOT_WRITE);
    std::vector<unsigned char> in(CHUNK), out(CHUNK);
    unsigned long long size = 0, compressed = 0;
    unsigned long crc = crc32(0L, Z_NULL, 0);
    int ok = 1;
    for (int finished = 0; ok && !finished;) {
        DWORD got = 0;
        int more = read(context, in.data(), CHUNK, &got);
        if (more < 0) {
            ok = Fail(ZIP_CANNOT_READ);
            break;
        }
        size += got;
        // Counts the bytes really read, so a source that grows while being read is caught too. The
        // compressed size is bounded separately by WriteBytes.
        if (size >= ZIP_LIMIT) {
            ok = Fail(ZIP_TOO_BIG);
            break;
        }
        crc = crc32(crc, in.data(), got);
        // The end is known only from an empty read, so the last round has no input and just
        // finishes the stream. Empty data takes that round alone and still gives a valid deflate
        // stream.
        finished = more == 0;
        stream.next_in = in.data();
        stream.avail_in = got;
        int result;
        // A full output buffer may mean that more is waiting, so deflate is called until it leaves
        // room. If nothing was waiting after all, zlib reports Z_BUF_ERROR, which is harmless and
        // not treated as a failure.
        do {
            stream.next_out = out.data();
            stream.avail_out = CHUNK;
            result = deflate(&stream, finished ? Z_FINISH : Z_NO_FLUSH);
            size_t produced = CHUNK - stream.avail_out;
            compressed += produced;
            if (result == Z_STREAM_ERROR || !WriteBytes(out.data(), produced)) {
                // A failed write has already recorded its own error, which must not be replaced
                // here.
                ok = result == Z_STREAM_ERROR ? Fail(ZIP_CANNOT_WRITE) : 0;
                break;
            }
        } while (stream.avail_out == 0);
        if (ok && finished && result != Z_STREAM_END)
            ok = Fail(ZIP_CANNOT_WRITE);
    }
    deflateEnd(&stream);
    if (!ok)
        return 0;
    entry->Crc = (unsigned)crc;
    entry->Size = (unsigned)size;
    entry->CompressedSize = (unsigned)compressed;
    return 1;
}

int CZipWriter::AddDirectory(const char* name, const FILETIME* time)
{
    CEntry entry;
    // A directory has no data, so the zeros in its header are final and need no patch.
    if (!BeginEntry(&entry, name, 1, time) || !WriteLocalHeader(entry))
        return 0;
    m_entries.push_back(entry);
    return 1;
}

int CZipWriter::AddData(const char* name, const void* data, size_t size, const FILETIME* time)
{
    CEntry entry;
    if (!BeginEntry(&entry, name, 0, time) || !WriteLocalHeader(entry))
        return 0;
    // Null data makes an empty entry, whatever size was given.
    CMemorySource source = {(const unsigned char*)data, data ? size : 0};
    if (!DeflateStream(&entry, ReadMemory, &source) || !PatchLocalHeader(entry))
        return 0;
    // Listed only once header, data and patch are all written, so the central directory never
    // points to a partial entry.
    m_entries.push_back(entry);
    return 1;
}

// A null time stamps the entry with the current time, not with the source file's own.
int CZipWriter::AddFile(const char* name, const char* sourcePath, const FILETIME* time)
{
    CEntry entry;
    if (!BeginEntry(&entry, name, 0, time))
        return 0;
    // Sharing for writing allows files that another program holds open for writing, such as logs.
    // The source is opened before the local header is written, so an unreadable one adds no bytes.
    HANDLE source = sourcePath ? CreateFileA(sourcePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL)
                               : INVALID_HANDLE_VALUE;
    if (source == INVALID_HANDLE_VALUE)
        return Fail(ZIP_CANNOT_READ);
    // A file the plain format cannot describe is refused before anything of it is read.
    LARGE_INTEGER size;
    // If the size cannot be read, the copy goes ahead and the count in DeflateStream enforces the
    // limit.
    if (GetFileSizeEx(source, &size) && (unsigned long long)size.QuadPart >= ZIP_LIMIT) {
        CloseHandle(source);
        return Fail(ZIP_TOO_BIG);
    }
    int ok = WriteLocalHeader(entry) && DeflateStream(&entry, ReadHandle, source) && PatchLocalHeader(entry);
    CloseHandle(source);
    if (!ok)
        return 0;
    m_entries.push_back(entry);
    return 1;
}

// Ends the archive either way: afterwards the writer is closed and needs a new Open. An archive
// without entries is just the 22-byte end record.
int CZipWriter::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return Fail(ZIP_NOT_OPEN);
    if (m_error != ZIP_OK) {
        Abort();
        return 0;
    }
    // Taken before any directory record is written, since the end record needs both this start and
    // the length. With a start of 500 and one entry "a.txt", the length is 46 + 5 = 51.
    const unsigned long long directoryStart = m_position;
    int ok = 1;
    for (size_t i = 0; ok && i < m_entries.size(); ++i) {
        const CEntry& entry = m_entries[i];
        unsigned char header[46];
        Put32(header, 0x02014b50);
        Put16(header + 4, VERSION_DEFLATE); // made by: ZIP 2.0 on a FAT host (DOS attributes)
        // The shared fields start at 6 here instead of 4, because the "made by" version comes
        // first.
        PutEntryFields(header + 6, entry);
        Put16(header + 30, 0);
        Put16(header + 32, 0);
        Put16(header + 34, 0);
        Put16(header + 36, 0);
        Put32(header + 38, entry.ExternalAttributes);
        Put32(header + 42, entry.Offset);
        ok = WriteBytes(header, sizeof(header)) && WriteBytes(entry.Name.data(), entry.Name.size());
    }
    if (ok) {
        unsigned char end[22];
        Put32(end, 0x06054b50);
        Put16(end + 4, 0);
        Put16(end + 6, 0);
        Put16(end + 8, (unsigned)m_entries.size());
        Put16(end + 10, (unsigned)m_entries.size());
        Put32(end + 12, (unsigned)(m_position - directoryStart));
        Put32(end + 16, (unsigned)directoryStart);
        Put16(end + 20, 0);
        ok = WriteBytes(end, sizeof(end));
    }
    // Forces the contents to disk before the rename, so that a crash does not leave the target's
    // name on unwritten data.
    if (ok && !FlushFileBuffers(m_file))
        ok = Fail(ZIP_CANNOT_WRITE);
    // Closed before the move, because the file was opened without sharing and could not be renamed
    // while open.
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (ok && !MoveFileExA(m_tempPath, m_finalPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = Fail(ZIP_CANNOT_REPLACE);
    if (ok)
        m_tempPath[0] = 0; // it is the archive now
    // After a failure the temporary path is still set and the file is deleted here; after success
    // only the entry list and position are reset.
    Abort();
    return ok;
}
