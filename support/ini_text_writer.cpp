/*
 * Collects the writes to an ini file in memory and writes the finished text in one go. Lines are
 * appended to one text store; section and key records point into it by offset, and two hash tables
 * find those records by name without regard to ASCII case. Write looks a key up first, while the
 * WriteNew calls skip the lookup for keys promised to be new, until a plain Write to that section
 * puts them in the key table. Deleting or rewriting leaves old text behind in the store, so output
 * follows the records and picks out the live pieces. Live writers form a chain through which
 * WriteIniString finds the one for a path.
 */
#include "support/ini_text_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "support/text_helpers.h"

namespace {

// Head of the chain of live writers, newest first, linked through m_previous.
CIniTextWriter* g_collecting = NULL;

}  // namespace

// m_previous takes the old head before the body makes this writer the new one. A null path becomes
// "", which For never matches because it turns empty names away.
CIniTextWriter::CIniTextWriter(const char* filePath) : m_filePath(filePath ? filePath : ""), m_previous(g_collecting)
{
    g_collecting = this;
    TakeSpareRoom();
}

// Nothing is written to the file here: what was collected is lost unless Save or WriteTo ran
// before.
CIniTextWriter::~CIniTextWriter()
{
    LeaveSpareRoom();
    // Writers nest as scopes do; one that is not the newest is taken out of the chain.
    if (g_collecting == this) {
        g_collecting = m_previous;
        return;
    }
    for (CIniTextWriter* w = g_collecting; w; w = w->m_previous) {
        if (w->m_previous == this) {
            w->m_previous = m_previous;
            break;
        }
    }
}

namespace {

// Every key of a save asks For with the same path: a loop of our own costs less than a call out.
inline bool SameText(const char* a, const char* b)
{
    for (; *a == *b; a++, b++)
        if (!*a)
            return true;
    return false;
}

}  // namespace

CIniTextWriter* CIniTextWriter::For(const char* file)
{
    if (!file || !file[0])
        return NULL;
    // Newest first, so an inner writer for the same path hides an outer one. Paths are compared as
    // text only: a relative and a full path to one file do not match.
    for (CIniTextWriter* w = g_collecting; w; w = w->m_previous)
        if (SameText(w->m_filePath.c_str(), file) || !lstrcmpiA(w->m_filePath.c_str(), file))
            return w;
    return NULL;
}

namespace {

// Names and values are a few characters long and a big save has tens of thousands of them: under
// Wine a call out to the C library's strlen or memcpy costs more than a loop of our own, inlined.
// The build keeps the compiler from turning these loops back into those calls for this file.
inline size_t LengthOf(const char* text)
{
    const char* end = text;
    while (*end)
        end++;
    return (size_t)(end - text);
}

// Copies whole words, then the 0 to 3 bytes left over: a length of 11 takes two words and three
// single bytes. The fixed-size copies through word allow any alignment. The two ranges must not
// overlap.
inline void CopyShort(char* to, const char* from, size_t length)
{
    for (; length >= 4; length -= 4, to += 4, from += 4) {
        unsigned word;
        __builtin_memcpy(&word, from, 4);
        __builtin_memcpy(to, &word, 4);
    }
    for (size_t i = 0; i < length; i++)
        to[i] = from[i];
}

// Folds ASCII letters only; other bytes must match exactly. HashOf and SameName both go through
// it, and must, since names that compare equal have to hash equal.
inline char LowerOf(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// FNV-1a over the lower-cased bytes. The section's index is mixed into the start value, so that a
// key name used in many sections does not pile up on one slot. Overflow wraps, as unsigned
// arithmetic does.
unsigned HashOf(size_t section, const char* text, size_t length)
{
    unsigned hash = 2166136261u ^ (unsigned)(section * 16777619u);
    for (size_t i = 0; i < length; i++)
        hash = (hash ^ (unsigned char)LowerOf(text[i])) * 16777619u;
    return hash;
}

unsigned SectionHashOf(const char* name, size_t length) { return HashOf(0, name, length); }

// Puts value (1 + an index) into the first free slot from hash on: the tables are never more
// than half full.
void PlaceInTable(std::vector<unsigned>& slots, unsigned hash, unsigned value)
{
    // The mask works only for a power of two, which both tables keep by starting at 64 or 1024
    // slots and doubling. With 64 slots, hash 130 starts at slot 2. Zero marks a free slot, which
    // is why the stored values are an index plus one.
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot])
        slot = (slot + 1) & mask;
    slots[slot] = value;
}

const size_t FIRST_SECTION_SLOTS = 64;

}  // namespace

CIniTextWriter::CTextStore::~CTextStore() { free(m_text); }

// Growing may move the text, which is why lines are remembered as offsets and not as pointers.
// When realloc fails the old block and capacity stay valid.
bool CIniTextWriter::CTextStore::Reserve(size_t bytes)
{
    if (bytes <= m_capacity)
        return true;
    char* grown = static_cast<char*>(realloc(m_text, bytes));
    if (!grown)
        return false;
    m_text = grown;
    m_capacity = bytes;
    return true;
}

void CIniTextWriter::CTextStore::Swap(CTextStore& other)
{
    std::swap(m_text, other.m_text);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

// The buffers of a finished writer, kept for their capacity. TakeSpareRoom and LeaveSpareRoom swap
// it member by member, so a buffer added here needs a line in both, and in the size sum.
struct CIniTextWriter::CRoom {
    CTextStore store;
    std::vector<CSection> sections;
    std::vector<unsigned> sectionSlots;
    std::vector<CKey> keys;
    std::vector<unsigned> slots;
    std::vector<CKeyRef> keyRefs;
    std::vector<CRun> runs;
    std::string joined;
};

namespace {

// One room is kept between writers; a very big one is given back to the system instead.
const size_t SPARE_ROOM_LIMIT = 16 * 1024 * 1024;

}  // namespace

// Empties the spare as it takes it: a second writer made while this one lives finds none and
// starts with buffers of its own. The contents are still the former writer's and have to be
// cleared before use.
void CIniTextWriter::TakeSpareRoom()
{
    CRoom*& spare = SpareRoom();
    if (!spare)
        return;
    m_store.Swap(spare->store);
    m_sections.swap(spare->sections);
    m_sectionSlots.swap(spare->sectionSlots);
    m_keys.swap(spare->keys);
    m_slots.swap(spare->slots);
    m_keyRefs.swap(spare->keyRefs);
    m_runs.swap(spare->runs);
    m_joined.swap(spare->joined);
    delete spare;
    spare = NULL;
    // Clearing keeps what was reserved.
    m_store.Clear();
    m_sections.clear();
    m_sectionSlots.clear();
    m_keys.clear();
    m_slots.clear();
    m_keyRefs.clear();
    m_runs.clear();
    m_joined.clear();
}

void CIniTextWriter::LeaveSpareRoom()
{
    CRoom*& spare = SpareRoom();
    // Capacities are counted, not sizes, because the capacity is what would stay allocated.
    const size_t bytes = m_store.Capacity() + m_joined.capacity() + m_sections.capacity() * sizeof(CSection) +
                         m_sectionSlots.capacity() * sizeof(unsigned) +
                         m_keys.capacity() * sizeof(CKey) + m_slots.capacity() * sizeof(unsigned) +
                         m_keyRefs.capacity() * sizeof(CKeyRef) + m_runs.capacity() * sizeof(CRun);
    // When a spare is already there, or this room is too big, the buffers stay in the members and
    // are freed with them.
    if (spare || bytes > SPARE_ROOM_LIMIT)
        return;
    spare = new (std::nothrow) CRoom;
    if (!spare)
        return;
    spare->store.Swap(m_store);
    spare->sections.swap(m_sections);
    spare->sectionSlots.swap(m_sectionSlots);
    spare->keys.swap(m_keys);
    spare->slots.swap(m_slots);
    spare->keyRefs.swap(m_keyRefs);
    spare->runs.swap(m_runs);
    spare->joined.swap(m_joined);
}

CIniTextWriter::CRoom*& CIniTextWriter::SpareRoom()
{
    static CRoom* spare = NULL;
    return spare;
}

// A failed reservation is not reported: the store is unchanged, and a later append tries to grow
// it again.
void CIniTextWriter::Reserve(size_t textBytes)
{
    m_store.Reserve(textBytes);
}

bool CIniTextWriter::AppendKeyLine(CKey& added, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    // The 3 are '=', CR and LF. "Width" and "80" give 5 + 2 + 3 = 10 bytes: '=' at 5, the value at
    // 6 and 7, CR at 8, LF at 9.
    const size_t length = keyLength + valueLength + 3;
    char* line = m_store.Extend(length);
    if (!line) {
        // The flag outlasts this call: WriteTo refuses from then on, so a text that lacks a line
        // is not passed off as complete.
        m_outOfMemory = true;
        return false;
    }
    // key may lie in the store itself (a key written again keeps its spelling): the caller makes
    // room first, so that Extend does not move the text key points into.
    CopyShort(line, key, keyLength);
    line[keyLength] = '=';
    CopyShort(line + keyLength + 1, value, valueLength);
    line[length - 2] = '\r';
    line[length - 1] = '\n';
    // Only the place and lengths are filled in; removed and next are left to the caller.
    added.line = (size_t)(line - m_store.Data());
    added.nameLength = keyLength;
    added.lineLength = length;
    return true;
}

// Lengths are compared first because a stored name lies inside its line and has no terminator of
// its own.
bool CIniTextWriter::SameName(const char* stored, size_t storedLength, const char* name, size_t length) const
{
    if (storedLength != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        if (LowerOf(stored[i]) != LowerOf(name[i]))
            return false;
    }
    return true;
}

int CIniTextWriter::FindSection(const char* section, size_t length)
{
    // A save writes a section's keys one after another: the last section answers most asks.
    if (m_lastSection >= 0) {
        const CSection& last = m_sections[m_lastSection];
        if (!last.removed && SameName(NameOf(last), last.nameLength, section, length))
            return m_lastSection;
    }
    // Tested before SectionSlot, whose mask and probing need a table with at least one free slot.
    if (m_sectionSlots.empty())
        return -1;
    const unsigned held = m_sectionSlots[SectionSlot(section, length, SectionHashOf(section, length))];
    if (!held)
        return -1;
    m_lastSection = (int)held - 1;
    return m_lastSection;
}

// Gives the slot of the live section with this name, or the free slot where it would go. Deleted
// sections still occupy their slots and are stepped over, so names placed behind them stay
// reachable. The search ends because at least half the slots are free.
size_t CIniTextWriter::SectionSlot(const char* section, size_t length, unsigned hash) const
{
    const size_t mask = m_sectionSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const unsigned held = m_sectionSlots[slot];
        if (!held)
            return slot;
        const CSection& sec = m_sections[held - 1];
        if (!sec.removed && sec.hash == hash && SameName(NameOf(sec), sec.nameLength, section, length))
            return slot;
    }
}

void CIniTextWriter::GrowSectionTable()
{
    // Deleted sections are left out of the grown table.
    m_sectionSlots.assign(m_sectionSlots.empty() ? FIRST_SECTION_SLOTS : m_sectionSlots.size() * 2, 0);
    m_sectionsInTable = 0;
    for (size_t i = 0; i < m_sections.size(); i++) {
        if (m_sections[i].removed)
            continue;
        PlaceInTable(m_sectionSlots, m_sections[i].hash, (unsigned)(i + 1));
        m_sectionsInTable++;
    }
}

// Unlike SectionSlot, this also finds deleted keys, and Write then reuses their slot. Keys of a
// deleted section cannot be mistaken for new ones: a section made again gets a new index, and the
// index is part of the match.
size_t CIniTextWriter::KeySlot(size_t section, const char* key, size_t length, unsigned hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const unsigned held = m_slots[slot];
        if (!held)
            return slot;
        const CKeyRef& ref = m_keyRefs[held - 1];
        if (ref.hash == hash && ref.section == section) {
            const CKey& k = m_keys[ref.key];
            if (SameName(NameOf(k), k.nameLength, key, length))
                return slot;
        }
    }
}

void CIniTextWriter::GrowKeyTable()
{
    // Entries are never taken out of m_keyRefs, so each keeps its number and only the slots are
    // dealt anew. The first 1024 slots serve up to 512 entries.
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    for (size_t i = 0; i < m_keyRefs.size(); i++)
        PlaceInTable(m_slots, m_keyRefs[i].hash, (unsigned)(i + 1));
}

int CIniTextWriter::AddSection(const char* section, size_t length, bool fresh)
{
    // The 4 are the brackets, CR and LF: "Main" takes 8 bytes. The line is appended before any
    // record is made, so that running out of memory leaves no half-made section.
    char* line = m_store.Extend(length + 4);
    if (!line) {
        m_outOfMemory = true;
        return -1;
    }
    line[0] = '[';
    CopyShort(line + 1, section, length);
    CopyShort(line + 1 + length, "]\r\n", 3);
    CSection added;
    added.line = (size_t)(line - m_store.Data());
    added.nameLength = length;
    added.first = NO_KEY;
    added.last = NO_KEY;
    added.hash = SectionHashOf(section, length);
    added.removed = false;
    added.fresh = fresh;
    // Callers add only a name that no live section has: it takes an empty slot.
    if ((m_sectionsInTable + 1) * 2 > m_sectionSlots.size())
        GrowSectionTable();
    // Looked up only after the table may have grown, since growing moves every entry.
    const size_t slot = SectionSlot(section, length, added.hash);
    m_sections.push_back(added);
    const int s = (int)m_sections.size() - 1;
    m_sectionSlots[slot] = (unsigned)(s + 1);
    m_sectionsInTable++;
    m_lastSection = s;
    return s;
}

int CIniTextWriter::AddKey(CSection& target, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    CKey added;
    if (!AppendKeyLine(added, key, keyLength, value, valueLength))
        return 0;
    added.removed = false;
    added.next = NO_KEY;
    const size_t at = m_keys.size();
    m_keys.push_back(added);
    // A section's keys are chained in the order written. The chain gives their order in the
    // output, as their lines may lie apart in the store when writes to several sections alternate.
    if (target.last == NO_KEY)
        target.first = at;
    else
        m_keys[target.last].next = at;
    target.last = at;
    return 1;
}

// Brings a section filled by WriteNew into the key table the first time Write touches it. From
// then on fresh is false, and WriteNew for this section also goes through Write.
void CIniTextWriter::IndexPending(size_t section)
{
    CSection& target = m_sections[section];
    if (!target.fresh)
        return;
    target.fresh = false;
    // WriteNew's keys differ from each other and nothing else wrote here: each takes an empty slot.
    for (size_t at = target.first; at != NO_KEY; at = m_keys[at].next) {
        if ((m_keyRefs.size() + 1) * 2 > m_slots.size())
            GrowKeyTable();
        const CKey& k = m_keys[at];
        const unsigned hash = HashOf(section, NameOf(k), k.nameLength);
        const size_t slot = KeySlot(section, NameOf(k), k.nameLength, hash);
        m_keyRefs.push_back(CKeyRef{section, at, hash});
        m_slots[slot] = (unsigned)m_keyRefs.size();
    }
}

int CIniTextWriter::WriteNew(const char* section, const char* key, const char* value)
{
    // No slot is kept between calls, so the section is looked up each time. WriteNewAt lets a
    // caller keep it.
    int slot = -1;
    return WriteNewAt(slot, section, key, value);
}

int CIniTextWriter::WriteNewAt(int& slot, const char* section, const char* key, const char* value)
{
    return WriteNewKnown(slot, section, key, key ? LengthOf(key) : 0, value, value ? LengthOf(value) : 0);
}

int CIniTextWriter::WriteNewAt(int& slot, const char* section, const char* key, size_t keyLength, const char* value)
{
    return WriteNewKnown(slot, section, key, keyLength, value, value ? LengthOf(value) : 0);
}

int CIniTextWriter::WriteNewIntAt(int& slot, const char* section, const char* key, size_t keyLength, int value)
{
    // Room for the longest int, "-2147483648": 11 characters and the terminator.
    char text[12];
    const size_t length = FormatDecimal(text, value);
    return WriteNewKnown(slot, section, key, keyLength, text, length);
}

// Appends without looking for the key, so the caller must give each key of a section once; a
// repeated one would leave two lines. A null section or key falls through to Write and its rules.
int CIniTextWriter::WriteNewKnown(int& slot, const char* section, const char* key, size_t keyLength, const char* value,
                                  size_t valueLength)
{
    if (!section || !key)
        return Write(section, key, value);
    // Sections keep their places; one deleted since is looked up (and made) again.
    int s = slot;
    // A slot in range is taken at its word and the name is not compared, so a slot belongs to one
    // section name of one writer and has to start at -1.
    if (s < 0 || (size_t)s >= m_sections.size() || m_sections[s].removed) {
        const size_t sectionLength = LengthOf(section);
        s = FindSection(section, sectionLength);
        if (s < 0 && value)
            s = AddSection(section, sectionLength, true);
        if (s < 0)
            return value ? 0 : 1;  // a delete of what is not there changes nothing
        slot = s;
    }
    // Sections made by Write, or touched by it since, may already hold the key; Write looks it up
    // and keeps it from appearing twice.
    if (!m_sections[s].fresh)
        return Write(section, key, value);
    // The key is not in the section: a delete changes nothing.
    if (!value)
        return 1;
    return AddKey(m_sections[s], key, keyLength, value, valueLength);
}

// A null key deletes the section and a null value deletes the key. Deleting what is not there
// counts as success and creates nothing. The return is 0 for a null section or when memory runs
// out.
int CIniTextWriter::Write(const char* section, const char* key, const char* value)
{
    if (!section)
        return 0;
    const size_t sectionLength = LengthOf(section);
    int s = FindSection(section, sectionLength);
    if (!key) {
        if (s >= 0) {
            // The section is only marked; its text and records remain and are skipped on output.
            // Writing to the name again makes a new section at the end.
            m_sections[s].removed = true;
            if (m_lastSection == s)
                m_lastSection = -1;
        }
        return 1;
    }
    if (s < 0) {
        if (!value)
            return 1;
        s = AddSection(section, sectionLength, false);
        if (s < 0)
            return 0;
    }
    // Has to come before the key lookup, which would otherwise miss keys added by WriteNew and
    // write them a second time.
    IndexPending((size_t)s);
    CSection& target = m_sections[s];
    const size_t keyLength = LengthOf(key);
    // Growing comes before the lookup because the slot found below is still used after the key is
    // added.
    if ((m_keyRefs.size() + 1) * 2 > m_slots.size())
        GrowKeyTable();
    const unsigned hash = HashOf((size_t)s, key, keyLength);
    const size_t slot = KeySlot((size_t)s, key, keyLength, hash);
    CKey* held = m_slots[slot] ? &m_keys[m_keyRefs[m_slots[slot] - 1].key] : NULL;
    if (held && held->removed)
        held = NULL;  // a deleted key comes back at the end of its section
    if (!value) {
        if (held)
            held->removed = true;
        return 1;
    }
    if (held) {
        // The key keeps its first spelling and its place; its line is made anew.
        const size_t valueLength = LengthOf(value);
        // Room is made before NameOf gives a pointer into the store; appending then cannot move
        // the name being copied.
        if (!m_store.MakeRoom(held->nameLength + valueLength + 3)) {
            m_outOfMemory = true;
            return 0;
        }
        CKey line;
        if (!AppendKeyLine(line, NameOf(*held), held->nameLength, value, valueLength))
            return 0;
        // Only the place and length of the line change. The chain is untouched, so the key keeps
        // its position, while the old line stays in the store unused.
        held->line = line.line;
        held->lineLength = line.lineLength;
        return 1;
    }
    if (!AddKey(target, key, keyLength, value, LengthOf(value)))
        return 0;
    // A deleted key still has its entry, which now points to the new record. With A, B, C written,
    // A deleted and A written again, the order becomes B, C, A.
    if (m_slots[slot]) {
        m_keyRefs[m_slots[slot] - 1].key = target.last;
    } else {
        m_keyRefs.push_back(CKeyRef{(size_t)s, target.last, hash});
        m_slots[slot] = (unsigned)m_keyRefs.size();
    }
    return 1;
}

// Lists the pieces of the store that make up the file, in output order, joining neighbours. "[A]"
// with its line end lies at 0 with length 5, "x=1" follows at 5 with length 5, and both become one
// run of 10 bytes. A section whose keys are all deleted still gives its header.
void CIniTextWriter::CollectRuns(std::vector<CRun>& runs) const
{
    runs.clear();
    auto add = [&runs](size_t at, size_t length) {
        if (!runs.empty() && runs.back().at + runs.back().length == at)
            runs.back().length += length;
        else
            runs.push_back(CRun{at, length});
    };
    for (const CSection& sec : m_sections) {
        if (sec.removed)
            continue;
        add(sec.line, sec.nameLength + 4);
        for (size_t at = sec.first; at != NO_KEY; at = m_keys[at].next) {
            const CKey& k = m_keys[at];
            if (!k.removed)
                add(k.line, k.lineLength);
        }
    }
}

std::string CIniTextWriter::GetText() const
{
    std::vector<CRun> runs;
    CollectRuns(runs);
    size_t total = 0;
    for (const CRun& run : runs)
        total += run.length;
    std::string text;
    text.reserve(total);
    for (const CRun& run : runs)
        text.append(m_store.Data() + run.at, run.length);
    return text;
}

// Writes at the handle's current position and leaves closing to the caller. An empty text succeeds
// without a write. Runs and joined text use members, so that their capacity passes on to the next
// writer.
int CIniTextWriter::WriteTo(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || !file || m_outOfMemory)
        return 0;
    CollectRuns(m_runs);
    const char* text = m_store.Data();
    size_t length = 0;
    if (m_runs.size() == 1) {
        // Only appends: the store holds the text as it is to be written.
        text += m_runs[0].at;
        length = m_runs[0].length;
    } else if (m_runs.size() > 1) {
        size_t total = 0;
        for (const CRun& run : m_runs)
            total += run.length;
        m_joined.clear();
        m_joined.reserve(total);
        for (const CRun& run : m_runs)
            m_joined.append(m_store.Data() + run.at, run.length);
        text = m_joined.data();
        length = m_joined.size();
    }
    if (!length)
        return 1;
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as failed.
    return WriteFile(file, text, (DWORD)length, &written, NULL) && written == length ? 1 : 0;
}

int CIniTextWriter::Save()
{
    // Replaces the whole file: sections on disk that were not written through this writer are gone
    // afterwards. Others cannot open the file until it is closed.
    HANDLE file = CreateFileA(m_filePath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const int ok = WriteTo(file);
    // Closed whether or not the write worked; a failed close also makes the save fail.
    const BOOL closed = CloseHandle(file);
    return ok && closed ? 1 : 0;
}

BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file)
{
    if (CIniTextWriter* writer = CIniTextWriter::For(file))
        return writer->Write(section, key, value);
    return WritePrivateProfileStringA(section, key, value, file);
}

BOOL CIniNewKeys::Write(const char* key, const char* value) const
{
    // m_slot is filled in by the first write that finds or makes the section, so later keys skip
    // the section lookup.
    if (m_writer)
        return m_writer->WriteNewAt(m_slot, m_section, key, value);
    return WritePrivateProfileStringA(m_section, key, value, m_file);
}

BOOL CIniNewKeys::Write(CIniKeyName key, const char* value) const
{
    if (m_writer)
        return m_writer->WriteNewAt(m_slot, m_section, key.text, key.length, value);
    return WritePrivateProfileStringA(m_section, key.text, value, m_file);
}

BOOL CIniNewKeys::WriteInt(const char* key, int value) const
{
    char text[16];
    FormatDecimal(text, value);
    return Write(key, text);
}

BOOL CIniNewKeys::WriteInt(CIniKeyName key, int value) const
{
    // With a writer the number is formatted by WriteNewIntAt, whose known length saves measuring
    // the text again.
    if (m_writer)
        return m_writer->WriteNewIntAt(m_slot, m_section, key.text, key.length, value);
    char text[16];
    FormatDecimal(text, value);
    return WritePrivateProfileStringA(m_section, key.text, text, m_file);
}
