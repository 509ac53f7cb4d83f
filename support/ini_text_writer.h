#pragma once
// A whole ini file built in memory and written once. Under Wine every WritePrivateProfileString
// rewrites the whole file, so writing a big bar key by key takes time that grows with the square
// of its size; while a writer collects for a file, WriteIniString sends that file's writes to it.
#include <windows.h>

#include <string>
#include <vector>

class CIniTextWriter {
public:
    // Starts collecting every WriteIniString to filePath (case does not matter).
    explicit CIniTextWriter(const char* filePath);
    // Stops collecting; what was not saved is dropped.
    ~CIniTextWriter();
    CIniTextWriter(const CIniTextWriter&) = delete;
    CIniTextWriter& operator=(const CIniTextWriter&) = delete;

    // As WritePrivateProfileStringA: a null key deletes the section, a null value the key; a
    // key already there keeps its place and takes the new value. Returns 1, 0 without a section.
    int Write(const char* section, const char* key, const char* value);
    // As Write, for a key that no other WriteNew has given to this section. In a section that
    // WriteNew started and nothing else has written to, the key goes to the end without a lookup;
    // anywhere else this is Write.
    int WriteNew(const char* section, const char* key, const char* value);
    // As WriteNew; slot keeps the place of the section between calls for the same section
    // (start it at -1), so that a run of keys finds its section once.
    int WriteNewAt(int& slot, const char* section, const char* key, const char* value);
    // As WriteNewAt, for a key of keyLength characters (key[keyLength] is its end).
    int WriteNewAt(int& slot, const char* section, const char* key, size_t keyLength, const char* value);
    // As WriteNewAt, with value written in decimal.
    int WriteNewIntAt(int& slot, const char* section, const char* key, size_t keyLength, int value);
    // The file's text: "[section]" lines, then "key=value" lines, each ended by CR LF.
    std::string GetText() const;
    // Makes room for a text of about textBytes, so that a big save does not grow its store piece
    // by piece.
    void Reserve(size_t textBytes);
    // Writes the text to file, open for writing, in one call. Returns 1 when all of it was written.
    int WriteTo(HANDLE file);
    // Replaces the file's content with the text in one write. Returns 1 when all of it was
    // written.
    int Save();
    const char* GetFilePath() const { return m_filePath.c_str(); }

    // The writer that collects for file, or null.
    static CIniTextWriter* For(const char* file);

private:
    // Lines live whole ("[name]\r\n", "key=value\r\n") in one text store, and all keys in one
    // table, each section's chained in file order: a save of a big bar writes tens of thousands of
    // keys in hundreds of sections, and a string, node or table of its own for each cost heap
    // calls to make and to free. A save that only appends leaves the file's text in the store as
    // it is to be written.
    static constexpr size_t NO_KEY = (size_t)-1;
    struct CKey {
        size_t line, nameLength, lineLength;  // the name starts the line, the value follows '='
        size_t next;  // the section's next key, or NO_KEY
        bool removed;
    };
    struct CSection {
        size_t line, nameLength;  // the name follows '['
        size_t first, last;  // its keys, or NO_KEY
        unsigned hash;  // of the lower-case name
        bool removed;
        bool fresh;  // only WriteNew has written to it: its keys differ and wait to be indexed
    };
    struct CKeyRef {
        size_t section, key;  // key: into m_keys
        unsigned hash;
    };
    struct CRun {
        size_t at, length;
    };
    // The text of the lines: grown without filling what is then written over at once.
    class CTextStore {
    public:
        CTextStore() = default;
        CTextStore(const CTextStore&) = delete;
        CTextStore& operator=(const CTextStore&) = delete;
        ~CTextStore();
        const char* Data() const { return m_text; }
        size_t Size() const { return m_size; }
        size_t Capacity() const { return m_capacity; }
        void Clear() { m_size = 0; }
        bool Reserve(size_t bytes);
        // Room for length more bytes at the end without moving the text again; the store grows
        // by doubling, so that a run of appends moves it only a few times.
        bool MakeRoom(size_t length)
        {
            return m_capacity - m_size >= length ||
                   Reserve(m_size + length > m_capacity * 2 ? m_size + length : m_capacity * 2);
        }
        // Room for length more bytes at the end, or null when there is no memory for them.
        char* Extend(size_t length)
        {
            if (!MakeRoom(length))
                return nullptr;
            char* at = m_text + m_size;
            m_size += length;
            return at;
        }
        void Swap(CTextStore& other);

    private:
        char* m_text = nullptr;
        size_t m_size = 0, m_capacity = 0;
    };
    // The memory of a writer, handed on to the next one: fresh pages cost a fault each under
    // Wine, which for a big bar's save came to more than writing the file.
    struct CRoom;
    static CRoom*& SpareRoom();
    void TakeSpareRoom();
    void LeaveSpareRoom();
    const char* NameOf(const CKey& key) const { return m_store.Data() + key.line; }
    const char* NameOf(const CSection& section) const { return m_store.Data() + section.line + 1; }
    // Appends "key=value\r\n"; false when there was no memory for it (the save then fails).
    bool AppendKeyLine(CKey& added, const char* key, size_t keyLength, const char* value, size_t valueLength);
    bool SameName(const char* stored, size_t storedLength, const char* name, size_t length) const;
    int FindSection(const char* section, size_t length);
    int AddSection(const char* section, size_t length, bool fresh);
    // The slot of the section table that holds the live section of that name, or the empty one
    // to take. A deleted section stays in the table until it grows, passed over.
    size_t SectionSlot(const char* section, size_t length, unsigned hash) const;
    void GrowSectionTable();
    int AddKey(CSection& target, const char* key, size_t keyLength, const char* value, size_t valueLength);
    // WriteNewAt for a value of valueLength characters (value may be null: a delete).
    int WriteNewKnown(int& slot, const char* section, const char* key, size_t keyLength, const char* value,
                      size_t valueLength);
    // Enters the keys WriteNew appended into the key table before a write looks one up.
    void IndexPending(size_t section);
    // The slot of the key in the key table: the one that holds it, or the empty one to take.
    size_t KeySlot(size_t section, const char* key, size_t length, unsigned hash) const;
    void GrowKeyTable();
    // The pieces of the store that make the text, in order, neighbours joined.
    void CollectRuns(std::vector<CRun>& runs) const;

    std::string m_filePath;
    CTextStore m_store;
    bool m_outOfMemory = false;  // a line was lost: the text must not be written
    std::vector<CSection> m_sections;
    std::vector<CKey> m_keys;
    // Open addressing over the lower-case section names: a slot holds 1 + the index into
    // m_sections. A big save adds a section for every one of the bar's, with no heap call each.
    std::vector<unsigned> m_sectionSlots;
    size_t m_sectionsInTable = 0;  // live and deleted
    int m_lastSection = -1;
    // Open addressing over (section, lower-case key): a slot holds 1 + the index into m_keyRefs.
    std::vector<unsigned> m_slots;
    std::vector<CKeyRef> m_keyRefs;
    std::vector<CRun> m_runs;
    std::string m_joined;  // the text, where it is not one piece of the store
    CIniTextWriter* m_previous;
};

// A key's name with its length, for the names a save writes by the thousand.
struct CIniKeyName {
    const char* text;
    size_t length;
};
template <size_t N> constexpr CIniKeyName IniKey(const char (&text)[N]) { return CIniKeyName{text, N - 1}; }

// WritePrivateProfileStringA, except that the writes to a file a CIniTextWriter collects for go
// to that writer.
BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file);
// Keys of one section of one file that no other CIniNewKeys gives to that section in this save
// (see CIniTextWriter::WriteNew), written as WriteIniString would. The file's writer is found
// once: asking for every key of a big bar cost a path comparison each.
class CIniNewKeys {
public:
    CIniNewKeys(const char* section, const char* file)
        : m_section(section), m_file(file), m_writer(CIniTextWriter::For(file))
    {
    }
    BOOL Write(const char* key, const char* value) const;
    BOOL Write(CIniKeyName key, const char* value) const;
    BOOL WriteInt(const char* key, int value) const;
    BOOL WriteInt(CIniKeyName key, int value) const;

private:
    const char* m_section;
    const char* m_file;
    CIniTextWriter* m_writer;
    mutable int m_slot = -1;  // where the writer keeps the section
};
