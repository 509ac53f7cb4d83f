#pragma once
// A plain ZIP archive written entry by entry: files deflated at level 9 (raw deflate with the
// "maximum" flag bits), directories stored, DOS times, no encryption, comment or extra fields.
// The archive grows in a temporary file beside its final path and replaces that path only when
// it is complete, so a failed write never leaves a broken archive and an older one survives.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

enum ZipError {
    ZIP_OK = 0,
    ZIP_BAD_NAME,    // an entry name that is empty, absolute, has a drive, "\" or ".."
    ZIP_CANNOT_READ, // a source file that cannot be opened or read
    ZIP_CANNOT_WRITE,
    ZIP_TOO_BIG,     // past the 4 GB the plain format can address
    ZIP_TOO_MANY,    // past 65,535 entries
    ZIP_CANNOT_REPLACE, // the finished archive could not take its final name
    ZIP_NOT_OPEN,
};

// Entry names a plain archive may hold: relative, "/" only, no "." or ".." component, no drive.
int IsSafeZipEntryName(const char* name);

class CZipWriter {
public:
    CZipWriter();
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Creates the temporary file in the folder of path. 1 when it is open.
    int Open(const char* path);
    // The temporary file's full path while the writer is open (empty otherwise).
    const char* GetTempFilePath() const { return m_tempPath; }
    const char* GetFinalPath() const { return m_finalPath; }

    // Each returns 1, or 0 with the reason in GetLastError(). A null time takes the current one.
    // A directory name gets its "/" added when it lacks one.
    int AddDirectory(const char* name, const FILETIME* time);
    int AddFile(const char* name, const char* sourcePath, const FILETIME* time);
    int AddData(const char* name, const void* data, size_t size, const FILETIME* time);

    // Writes the central directory and moves the archive to its final path. 1 on success; the
    // temporary file is gone either way.
    int Commit();
    // Drops the temporary file; nothing at the final path changes.
    void Abort();

    ZipError GetLastError() const { return m_error; }
    int GetEntryCount() const { return (int)m_entries.size(); }

private:
    struct CEntry {
        std::string Name;
        unsigned Crc, CompressedSize, Size, Offset, ExternalAttributes;
        unsigned short Method, Flags, DosTime, DosDate;
    };
    int Fail(ZipError error);
    int BeginEntry(CEntry* entry, const char* name, int directory, const FILETIME* time);
    int WriteBytes(const void* data, size_t size);
    static void PutEntryFields(unsigned char* at, const CEntry& entry);
    int WriteLocalHeader(const CEntry& entry);
    int PatchLocalHeader(const CEntry& entry);
    // Deflates what read() hands out until it reports the end (0) or a failure (-1).
    int DeflateStream(CEntry* entry, int (*read)(void* context, unsigned char* buffer, DWORD size, DWORD* got),
                      void* context);

    HANDLE m_file;
    unsigned long long m_position;
    std::vector<CEntry> m_entries;
    ZipError m_error;
    char m_tempPath[MAX_PATH];
    char m_finalPath[MAX_PATH];
};
