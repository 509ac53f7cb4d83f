/*
 * Packs a set of folders, plus some files held in memory, into one ZIP archive.
 * ZipFolderForPackage opens the writer and hands each folder to CPackageWalk, whose AddFolder and
 * Walk call each other down the tree; the memory files follow, and Commit comes last. Paths are
 * brought to one full form by FullPath before they are compared or cut down to entry names. The
 * first failure stops the work, and its text goes through Fail into the caller's error buffer.
 */
#include "themes/package_zip.h"

#include "support/safe_string.h"
#include "support/zip_writer.h"

#include <string>
#include <vector>

namespace {

const DWORD LEFT_OUT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;

// GetFullPathNameA returns the size it needs when the buffer is too small, so a length of 260 or
// more counts as a failure and gives an empty string. Trailing backslashes are cut down to a
// length of three: "C:\Themes\" becomes "C:\Themes", while "C:\" stays whole.
std::string FullPath(const char* path)
{
    char full[MAX_PATH], driveRoot[4];
    // "C:" alone would name the drive's current folder.
    if (path && path[0] && path[1] == ':' && !path[2]) {
        SafeFormat(driveRoot, sizeof(driveRoot), "%c:\\", path[0]);
        path = driveRoot;
    }
    DWORD length = path && path[0] ? GetFullPathNameA(path, sizeof(full), full, NULL) : 0;
    if (!length || length >= sizeof(full))
        return std::string();
    std::string result(full);
    while (result.size() > 3 && result.back() == '\\')
        result.pop_back();
    return result;
}

// The test on a matters for m_skipped, where an empty string stands for a path FullPath could not
// resolve and must match nothing.
bool SamePath(const std::string& a, const std::string& b) { return !a.empty() && lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Keeps plain pointers to the writer and the content, so both must outlive the walk. Methods that
// return int give 1 to go on and 0 to stop, with the reason already stored.
class CPackageWalk {
public:
    CPackageWalk(CZipWriter* writer, const std::string& root, const CPackageContent* content)
        : m_writer(writer), m_root(root), m_content(content)
    {
        m_skipped.push_back(FullPath(writer->GetFinalPath()));
        m_skipped.push_back(FullPath(writer->GetTempFilePath()));
        for (int i = 0; content && i < content->ExcludedCount; ++i)
            m_skipped.push_back(FullPath(content->Excluded[i]));
        for (int i = 0; content && i < content->MemoryFileCount; ++i)
            m_skipped.push_back(FullPath(content->MemoryFiles[i].Path));
    }

    // The folder's own entry is written before its contents, so an empty folder is kept too. When
    // its time cannot be read, a zero time is passed and packing goes on.
    int AddFolder(const std::string& folder)
    {
        std::string name;
        if (!EntryName(folder, &name))
            return 0;
        FILETIME time = {};
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &data))
            time = data.ftLastWriteTime;
        if (!m_writer->AddDirectory(name.c_str(), &time))
            return WriterFailed(folder);
        return Walk(folder);
    }

    int AddMemoryFiles()
    {
        for (int i = 0; m_content && i < m_content->MemoryFileCount; ++i) {
            const CPackageMemoryFile& file = m_content->MemoryFiles[i];
            std::string path = FullPath(file.Path), name;
            if (!EntryName(path, &name))
                return 0;
            if (!m_writer->AddData(name.c_str(), file.Data, file.Size, NULL))
                return WriterFailed(path);
        }
        return 1;
    }

    // The result is 0 in every case, so callers can return it directly. The path is passed to the
    // format each time, which is why messages without a path still end in %s and get an empty
    // string.
    int Fail(const char* format, const std::string& path)
    {
        if (m_content && m_content->Error)
            SafeFormat(m_content->Error, m_content->ErrorSize, format, path.c_str());
        return 0;
    }

    int WriterFailed(const std::string& path)
    {
        switch (m_writer->GetLastError()) {
        case ZIP_CANNOT_READ: return Fail("This file cannot be read:\n\n%s", path);
        case ZIP_BAD_NAME: return Fail("This name cannot be stored in a package:\n\n%s", path);
        case ZIP_TOO_BIG: return Fail("The package would pass 4 GB, the most a ZIP archive holds here.%s", "");
        case ZIP_TOO_MANY:
            return Fail("The package would hold more than 65,535 files and folders, the most a ZIP archive holds.%s", "");
        default: return Fail("The package cannot be written:\n\n%s", m_writer->GetFinalPath());
        }
    }

private:
    // The name below the root, with "/" between its parts.
    int EntryName(const std::string& path, std::string* name)
    {
        // A drive root such as "C:\" already ends in the separator and gets no second one. With
        // root "C:\Themes" the prefix has 10 characters, so "C:\Themes\Blue\a.bmp" gives
        // "Blue/a.bmp". The root itself is not longer than the prefix and is refused, as is
        // "C:\Themes2".
        const std::string prefix = m_root.back() == '\\' ? m_root : m_root + '\\';
        if (path.size() <= prefix.size() || lstrcmpiA(path.substr(0, prefix.size()).c_str(), prefix.c_str()) != 0)
            return Fail("This folder is not inside the folder the package is made from:\n\n%s", path);
        *name = path.substr(prefix.size());
        for (char& c : *name)
            if (c == '\\')
                c = '/';
        return 1;
    }

    bool IsSkipped(const std::string& path) const
    {
        for (const std::string& skipped : m_skipped)
            if (SamePath(skipped, path))
                return true;
        return false;
    }

    int Walk(const std::string& folder)
    {
        char pattern[MAX_PATH];
        if (!SafeFormat(pattern, sizeof(pattern), "%s\\*", folder.c_str()))
            return Fail("This path is too long to be packed:\n\n%s", folder);
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(pattern, &found);
        if (find == INVALID_HANDLE_VALUE)
            return Fail("This folder cannot be read:\n\n%s", folder);
        int ok = 1;
        // A continue in this loop jumps to the condition below, so skipped items still advance the
        // search.
        do {
            const char* leaf = found.cFileName;
            if (!lstrcmpA(leaf, ".") || !lstrcmpA(leaf, ".."))
                continue;
            // Hidden and system files stay out, and no link or junction is followed.
            if (found.dwFileAttributes & LEFT_OUT)
                continue;
            char path[MAX_PATH];
            if (!SafeFormat(path, sizeof(path), "%s\\%s", folder.c_str(), leaf)) {
                ok = Fail("This path is too long to be packed:\n\n%s", path);
                break;
            }
            const std::string child(path);
            if (IsSkipped(child))
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ok = AddFolder(child);
            else {
                std::string name;
                ok = EntryName(child, &name);
                if (ok && !m_writer->AddFile(name.c_str(), path, &found.ftLastWriteTime))
                    ok = WriterFailed(child);
            }
        } while (ok && FindNextFileA(find, &found));
        // With ok still set, the loop can have ended only because FindNextFileA returned zero, so
        // the error code read here is its own. Nothing may be called in between, or a broken
        // listing could pass for a finished one.
        if (ok && GetLastError() != ERROR_NO_MORE_FILES)
            ok = Fail("This folder cannot be read:\n\n%s", folder);
        FindClose(find);
        return ok;
    }

    CZipWriter* m_writer;
    std::string m_root;
    const CPackageContent* m_content;
    std::vector<std::string> m_skipped;
};

} // namespace

int ZipFolderForPackage(const char* zipFile, int count, const char* const* names, const char* root,
                        const CPackageContent* content)
{
    if (content && content->Error && content->ErrorSize)
        content->Error[0] = 0;
    CZipWriter writer;
    const std::string rootPath = FullPath(root);
    if (rootPath.empty() || count < 1 || !names) {
        // This walk serves only to report the error. Its root may be empty, and EntryName must not
        // run then, since it looks at the root's last character.
        CPackageWalk walk(&writer, rootPath, content);
        return walk.Fail("The folder cannot be packed:\n\n%s", root ? root : "");
    }
    if (!writer.Open(zipFile)) {
        CPackageWalk walk(&writer, rootPath, content);
        return walk.Fail("The package cannot be written:\n\n%s", zipFile ? zipFile : "");
    }
    // Built after Open because the constructor reads the writer's final and temporary paths to
    // keep them out of the package.
    CPackageWalk walk(&writer, rootPath, content);
    for (int i = 0; i < count; ++i) {
        char joined[MAX_PATH];
        const char* name = names[i] ? names[i] : "";
        // A missing name becomes "", which joins to the root itself and is refused by EntryName.
        // FullPath resolves ".." before that check, so "..\Other" is refused as well.
        const bool relative = !(name[0] && name[1] == ':') && name[0] != '\\';
        if (relative && !SafeFormat(joined, sizeof(joined), "%s\\%s", rootPath.c_str(), name))
            return walk.Fail("This path is too long to be packed:\n\n%s", name);
        if (!walk.AddFolder(FullPath(relative ? joined : name)))
            return 0; // the writer drops its temporary file
    }
    if (!walk.AddMemoryFiles())
        return 0;
    if (!writer.Commit())
        return walk.WriterFailed(zipFile);
    return 1;
}
