/*
 * Reads and writes a data-dictionary file: a header, then record, item and value-name tables, then
 * a value area of from/to text pairs. DdReader opens the file shared with readers only and checks
 * the header. It then answers each Get through small windows, each holding one block of a table,
 * and reloads a block when a lookup misses it, counting loads and bytes in its stats. A value is
 * found through its value name, the value name through its item, and the item through its record,
 * with each step checking indexes against the file's counts. DdWriter builds the whole image in
 * fixed arrays through New and the Add calls, keeping each record's items, each item's value names
 * and each value name's pairs next to each other by opening gaps. Write then lays the parts out
 * end to end and commits them through the file opened by CreateFile.
 */
#include "orva31/DdAccess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>

#include "libs/platform/Platform.h"
#include "libs/util/SafeFile.h"
#include "orva31/DdFormat.h"

namespace {

// Attempts and pause of an opening while another process holds a write lock.
constexpr int kLockAttempts = 8;
constexpr auto kLockPause = std::chrono::milliseconds(250);
// A value pair is served from the value window only when it starts within this many
// bytes of the window start; later pairs reload the window at the pair.
constexpr int kValueWindowServed = 1980;
// Buffer that Write encodes the header and each table piece into before handing the bytes to the
// file writer.
constexpr int kStagingSize = 32768;

// ---- File helpers ----

// Reads up to size bytes at offset; a short count near the end of the file is no error.
bool ReadAt(int fd, uint64_t offset, uint8_t* buffer, int size, int* got) {
  // Repeats partial reads until size bytes arrive or a read returns 0 at end of file; on a failed
  // read *got is left unwritten.
  int total = 0;
  while (total < size) {
    const long long n = platform::ReadAt(fd, buffer + total, static_cast<size_t>(size - total), offset + total);
    if (n < 0) return false;
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  *got = total;
  return true;
}

bool PathExists(const std::string& path) { return platform::InfoOf(path).type != platform::FileType::Missing; }

bool IsDirectory(const std::string& path) { return platform::InfoOf(path).type == platform::FileType::Folder; }

// base + ".DD", then base + ".dd", then any letter case of the extension in base's folder.
std::string FindInputFile(const std::string& base) {
  for (const char* ext : {".DD", ".dd"}) {
    if (PathExists(base + ext)) return base + ext;
  }
  namespace fs = std::filesystem;
  const fs::path basePath = platform::PathOf(base);
  const std::string stem = platform::Utf8Of(basePath.filename());
  const fs::path folder = basePath.has_parent_path() ? basePath.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::Utf8Of(it->path().filename());
    // The stem must match exactly, including its letter case; only the two extension letters are
    // folded with | 0x20, so "survey.Dd" matches the stem "survey" but "Survey.dd" does not.
    if (name.size() == stem.size() + 3 && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
        (name[stem.size() + 1] | 0x20) == 'd' && (name[stem.size() + 2] | 0x20) == 'd') {
      return platform::Utf8Of(folder / platform::PathOf(name));
    }
  }
  // An empty path makes OpenFile return DD_IO_ERROR.
  return {};
}

void CopyText(char* out, size_t capacity, const char* text, size_t length) {
  // Truncates to capacity - 1 bytes and always terminates, so text need not be terminated itself;
  // capacity must be at least 1.
  length = std::min(length, capacity - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// ---- Reading windows ----

// A window onto a table: the block of kCount entries that holds the last one asked for.
template <int kCount, int kEntrySize>
struct TableWindow {
  // Holds up to kCount entries starting with entry first; entries can be fewer at the end of the
  // table or file, and it is 0 after Reset, so Holds is then false for every index.
  uint8_t bytes[kCount * kEntrySize];
  int first = 0;
  int entries = 0;  // entries fully loaded

  bool Holds(int index) const { return index >= first && index < first + entries; }
  const uint8_t* Entry(int index) const { return bytes + (index - first) * kEntrySize; }
  void Reset() { first = entries = 0; }
};

// Closes a file handle of the layer: 0, or -1 when closing failed.
int CloseHandle(int& fd) {
  // A negative handle means nothing is open and counts as success; the handle is set to -1 even
  // when closing fails, so a second close does nothing.
  if (fd < 0) return 0;
  const int rc = platform::Close(fd) ? 0 : -1;
  fd = -1;
  return rc;
}

// The file keeps positions, lengths and counts in 16 bits; a value outside them would be
// stored wrapped, so the writer refuses it.
bool FitsI16(long long value) { return value >= INT16_MIN && value <= INT16_MAX; }

// An item whose fields, and whose end in the data record, fit the file.
bool ItemFits(const DdItemInfo& info) {
  // The end is computed in long long so the product cannot overflow int: start 100, length 10 and
  // 3 occurrences end at 130, which must also fit 16 bits.
  return FitsI16(info.start) && FitsI16(info.length) && FitsI16(info.dataType) && FitsI16(info.decimals) &&
         FitsI16(info.occurrences) && FitsI16(info.itemType) &&
         FitsI16(static_cast<long long>(info.start) + static_cast<long long>(info.length) * info.occurrences);
}

void CopyName(char* field, const char* name) {
  // Copies exactly kNameLength bytes whatever their content, so name must supply that many bytes
  // and field must hold one more for the terminator.
  std::memcpy(field, name, dd::kNameLength);
  field[dd::kNameLength] = '\0';
}

// Opens a gap of one entry at position in a table of count entries.
template <typename Entry>
void OpenGap(Entry* table, int count, int position) {
  // Shifts entries position to count - 1 up by one, so the table needs room for count + 1 entries;
  // the entry at position keeps its old bytes until the caller overwrites it.
  std::move_backward(table + position, table + count, table + count + 1);
}

void PutFixedText(char* field, size_t size, const char* text) {
  // Space-pads to size and copies at most size characters, so "ab" in a field of 8 becomes "ab"
  // followed by six spaces; null text gives all spaces, and field must hold size + 1 bytes.
  const size_t n = text ? strnlen(text, size) : 0;
  std::memset(field, ' ', size);
  if (n) std::memcpy(field, text, n);
  field[size] = '\0';
}

}  // namespace

// ---------------------------------------------------------------- Reading

// The open file, its checked header and the windows onto its tables.
struct DdReader::State {
  // -1 while no file is open; LocateRecord refuses every lookup then.
  int fd = -1;
  dd::Header header;
  TableWindow<DD_RECORD_WINDOW, dd::kRecordEntrySize> records;
  TableWindow<DD_ITEM_WINDOW, dd::kItemEntrySize> items;
  TableWindow<DD_VALUE_NAME_WINDOW, dd::kValueNameEntrySize> valueNames;
  uint8_t values[DD_VALUE_WINDOW];
  // A value-area offset, not a file offset: the file position is header.valueAreaOffset plus this.
  int valuesFirst = 0;   // value-area offset of values[0]
  int valuesLoaded = 0;  // bytes held
  DdReadStats stats;

  template <typename Window>
  bool LoadBlock(Window& w, int index, int entrySize, int perBlock, uint64_t tableOffset) {
    // Loads the whole block that contains index: with 64 entries per block, index 130 loads block
    // 2 and the window then starts at entry 128.
    const int block = index / perBlock;
    int got = 0;
    ++stats.loads;
    if (!ReadAt(fd, tableOffset + uint64_t(block) * perBlock * entrySize, w.bytes, perBlock * entrySize, &got))
      return false;
    stats.bytesRead += got;
    w.first = block * perBlock;
    // A trailing partial entry is not counted; on a failed read first and entries keep their old
    // values.
    w.entries = got / entrySize;
    return true;
  }

  // The entry bytes of index, loading its block when the window does not hold it.
  template <typename Window>
  const uint8_t* WindowEntry(Window& w, int index, int entrySize, int perBlock, uint64_t tableOffset) {
    if (!w.Holds(index) && !LoadBlock(w, index, entrySize, perBlock, tableOffset)) return nullptr;
    // Holds is tested again because a block cut short by the end of the file may still not reach
    // index.
    return w.Holds(index) ? w.Entry(index) : nullptr;
  }

  bool LoadValues(int position) {
    int got = 0;
    ++stats.loads;
    // Reads a full window from position; a short count near the end of the file is kept as
    // valuesLoaded.
    if (!ReadAt(fd, uint64_t(header.valueAreaOffset) + position, values, DD_VALUE_WINDOW, &got)) return false;
    stats.bytesRead += got;
    valuesFirst = position;
    valuesLoaded = got;
    return true;
  }

  bool ValueWindowServes(int position, int size) const {
    // Besides lying inside the loaded bytes, a pair must start fewer than kValueWindowServed bytes
    // past the window start, so after a load at 0 a pair at 1990 reloads the window at 1990.
    return position >= valuesFirst && position - valuesFirst < kValueWindowServed &&
           position + size <= valuesFirst + valuesLoaded;
  }

  // ---- Locating elements; every step checks its indexes and the file's own counts ----

  int LocateRecord(int record, dd::RecordEntry* entry) {
    if (fd < 0) return DD_IO_ERROR;
    if (record < -1 || record >= header.numRecords) return DD_NOT_FOUND;
    // Record -1 is COMMON, which has no table entry: a blank entry carrying only the header's
    // common item count stands in for it.
    if (record == -1) {
      *entry = dd::RecordEntry{};
      entry->numItems = header.numCommonItems;
      return DD_OK;
    }
    const uint8_t* p = WindowEntry(records, record, dd::kRecordEntrySize, DD_RECORD_WINDOW, header.recordTableOffset);
    if (!p) return DD_IO_ERROR;
    dd::DecodeRecord(p, *entry);
    // An entry whose item range RangeFits rejects is reported as DD_IO_ERROR, not as a missing
    // record.
    if (!dd::RangeFits(entry->firstItem, entry->numItems, header.numItems)) return DD_IO_ERROR;
    return DD_OK;
  }

  int LocateItem(int record, int item, dd::ItemEntry* entry) {
    dd::RecordEntry r;
    if (int rc = LocateRecord(record, &r); rc < 0) return rc;
    // COMMON's items are addressed by their table index, checked against the whole table.
    const int limit = record == -1 ? header.numItems : r.numItems;
    if (item < 0 || item >= limit) return DD_NOT_FOUND;
    // A record entry with firstItem 40 puts its item 3 at table index 43.
    const int index = record == -1 ? item : r.firstItem + item;
    const uint8_t* p = WindowEntry(items, index, dd::kItemEntrySize, DD_ITEM_WINDOW, header.itemTableOffset);
    if (!p) return DD_IO_ERROR;
    dd::DecodeItem(p, *entry);
    if (!dd::RangeFits(entry->firstValueName, entry->numValueNames, header.numValueNames)) return DD_IO_ERROR;
    return DD_OK;
  }

  int LocateValueName(int record, int item, int valueName, dd::ItemEntry* itemEntry, dd::ValueNameEntry* entry) {
    if (int rc = LocateItem(record, item, itemEntry); rc < 0) return rc;
    if (valueName < 0 || valueName >= itemEntry->numValueNames) return DD_NOT_FOUND;
    const int index = itemEntry->firstValueName + valueName;
    const uint8_t* p =
        WindowEntry(valueNames, index, dd::kValueNameEntrySize, DD_VALUE_NAME_WINDOW, header.valueNameTableOffset);
    if (!p) return DD_IO_ERROR;
    dd::DecodeValueName(p, *entry);
    // A non-empty result from CheckPairs, given the item length and the value-area size, makes
    // this an I/O error; GetValue relies on this check having passed.
    if (!dd::CheckPairs(*entry, itemEntry->length, header.valueAreaSize).empty()) return DD_IO_ERROR;
    return DD_OK;
  }
};

DdReader::DdReader() : state_(std::make_unique<State>()) {}

DdReader::~DdReader() { Close(); }

int DdReader::Open(const std::string& base, DdFileInfo* info) { return OpenFile(FindInputFile(base), info); }

int DdReader::OpenFile(const std::string& path, DdFileInfo* info) {
  // Drops any file opened before, and the stats count this opening only.
  Close();
  State& in = *state_;
  in.stats = DdReadStats{};
  if (path.empty() || IsDirectory(path)) return DD_IO_ERROR;
  // A reader shares the file with other readers but not with a writer.
  int fd = platform::Open(path, platform::OpenMode::ReadDenyWrite);
  // Retries only while the open fails with EBUSY: 8 opens with 7 pauses of 250 ms between them,
  // about 1.75 s, before DD_IN_USE.
  for (int attempt = 1; fd == platform::kNoHandle && errno == EBUSY; ++attempt) {
    if (attempt == kLockAttempts) return DD_IN_USE;
    std::this_thread::sleep_for(kLockPause);
    fd = platform::Open(path, platform::OpenMode::ReadDenyWrite);
  }
  if (fd == platform::kNoHandle) return DD_IO_ERROR;
  const platform::FileInfo st = platform::InfoOf(fd);
  // The handle is not yet in the state, so it is closed here.
  if (st.type != platform::FileType::Regular) {
    platform::Close(fd);
    return DD_IO_ERROR;
  }
  // From here on the handle is held by the state, so a failed check below leaves it open until
  // Close, the next OpenFile or the destructor.
  in.fd = fd;

  uint8_t header[dd::kHeaderSize] = {};
  int got = 0;
  // The buffer is zeroed, so a file shorter than the header leaves the rest zero and the checks
  // below judge that buffer.
  if (!ReadAt(fd, 0, header, dd::kHeaderSize, &got)) return DD_IO_ERROR;
  // The older magic means another version; any other magic means this is not such a file; a
  // matching magic with a wrong version field is again another version.
  if (std::memcmp(header, dd::kOldVersionMagic, 8) == 0) return DD_OTHER_VERSION;
  if (std::memcmp(header, dd::kMagic, 8) != 0) return DD_NOT_FOUND;
  if (std::memcmp(header + dd::hdr::kVersion, dd::kVersion, 12) != 0) return DD_OTHER_VERSION;
  // Only a header that describes this file is kept: the gets rely on its counts.
  dd::Header checked;
  dd::DecodeHeader(header, checked);
  // Write sets usable to 1 in the header it writes.
  if (checked.usable == 0) return DD_NOT_USABLE;
  if (!dd::CheckHeaderLayout(checked, st.size).empty()) return DD_IO_ERROR;
  in.header = checked;

  // info is filled only after every header check has passed, and it must not be null.
  std::memcpy(info->date, in.header.date, sizeof info->date);
  std::memcpy(info->time, in.header.time, sizeof info->time);
  info->maxRecordLength = in.header.maxRecordLength;
  info->numRecords = in.header.numRecords;
  info->recTypeStart = in.header.recTypeStart;
  info->recTypeLen = in.header.recTypeLen;
  info->numItems = in.header.numItems;
  info->numValueNames = in.header.numValueNames;
  info->valueAreaSize = static_cast<int>(in.header.valueAreaSize);

  const dd::Header& h = in.header;
  // Preloads block 0 of each table and the value window at 0, so the first lookups often need no
  // read; these loads count in the stats.
  if (!in.LoadBlock(in.records, 0, dd::kRecordEntrySize, DD_RECORD_WINDOW, h.recordTableOffset) ||
      !in.LoadBlock(in.items, 0, dd::kItemEntrySize, DD_ITEM_WINDOW, h.itemTableOffset) ||
      !in.LoadBlock(in.valueNames, 0, dd::kValueNameEntrySize, DD_VALUE_NAME_WINDOW, h.valueNameTableOffset) ||
      !in.LoadValues(0))
    return DD_IO_ERROR;
  return DD_OK;
}

int DdReader::GetRecord(int record, DdRecordInfo* info) {
  dd::RecordEntry e;
  if (int rc = state_->LocateRecord(record, &e); rc < 0) return rc;
  CopyText(info->name, sizeof info->name, e.name, std::strlen(e.name));
  // The record type is bounded by its field size rather than relying on a terminator.
  CopyText(info->recTypeValue, sizeof info->recTypeValue, e.recType, strnlen(e.recType, dd::kRecTypeFieldSize));
  info->required = e.required;
  info->maxOccurrences = e.maxOccurs;
  info->numItems = e.numItems;
  return DD_OK;
}

int DdReader::GetItem(int record, int item, DdItemInfo* info) {
  dd::ItemEntry e;
  if (int rc = state_->LocateItem(record, item, &e); rc < 0) return rc;
  CopyText(info->name, sizeof info->name, e.name, std::strlen(e.name));
  info->start = e.start;
  info->length = e.length;
  info->dataType = e.dataType;
  info->decimals = e.decimals;
  info->occurrences = e.occurs;
  info->itemType = e.itemType;
  info->numValueNames = e.numValueNames;
  return DD_OK;
}

int DdReader::GetValueName(int record, int item, int valueName, DdValueNameInfo* info) {
  dd::ItemEntry it;
  dd::ValueNameEntry e;
  if (int rc = state_->LocateValueName(record, item, valueName, &it, &e); rc < 0) return rc;
  CopyText(info->name, sizeof info->name, e.name, std::strlen(e.name));
  info->numPairs = e.numPairs;
  return DD_OK;
}

int DdReader::GetValue(int record, int item, int valueName, int pair, DdValuePair* value) {
  State& in = *state_;
  dd::ItemEntry it;
  dd::ValueNameEntry v;
  if (int rc = in.LocateValueName(record, item, valueName, &it, &v); rc < 0) return rc;
  if (pair < 0 || pair >= v.numPairs) return DD_NOT_FOUND;
  const int length = it.length;  // 0 to 15: checked with the value name
  // Pairs lie back to back as from then to: offset 100, length 4 and pair 2 give position 116,
  // from at 116 to 119 and to at 120 to 123.
  const int position = static_cast<int>(v.valueOffset) + 2 * length * pair;
  if (!in.ValueWindowServes(position, 2 * length) && !in.LoadValues(position)) return DD_IO_ERROR;
  // Even after a reload, a pair that runs past the end of the file is an error.
  if (position + 2 * length > in.valuesFirst + in.valuesLoaded) return DD_IO_ERROR;
  const char* text = reinterpret_cast<const char*>(in.values + (position - in.valuesFirst));
  CopyText(value->from, sizeof value->from, text, length);
  CopyText(value->to, sizeof value->to, text + length, length);
  return DD_OK;
}

// Returns 0, or -1 when closing the handle failed; the windows are emptied so a later OpenFile
// starts fresh.
int DdReader::Close() {
  State& in = *state_;
  const int rc = CloseHandle(in.fd);
  in.header = dd::Header{};
  in.records.Reset();
  in.items.Reset();
  in.valueNames.Reset();
  in.valuesFirst = in.valuesLoaded = 0;
  return rc;
}

DdReadStats DdReader::ReadStats() const { return state_->stats; }

// ---------------------------------------------------------------- Writing

// The image a writer builds: fixed tables, filled by additions only.
struct DdWriter::State {
  CAtomicFileWriter file;  // the file takes its name whole at Write
  std::string error;       // why the last Create or Write failed
  dd::Header header;
  dd::RecordEntry records[DD_MAX_RECORDS + 1];  // the last one is COMMON's pseudo-entry
  dd::ItemEntry items[DD_MAX_ITEMS];
  dd::ValueNameEntry valueNames[DD_MAX_VALUE_NAMES];
  // Pairs of all value names, each value name's pairs together and in value-name table order.
  uint8_t values[DD_MAX_VALUE_BYTES];
  uint8_t staging[kStagingSize];

  dd::RecordEntry* Record(int record) {
    // COMMON's entry sits after the last slot a real record can use.
    if (record == -1) return &records[DD_MAX_RECORDS];
    if (record < 0 || record >= header.numRecords) return nullptr;
    return &records[record];
  }

  // The item-table index of item in record, or -1 when there is no such item.
  int ItemIndex(int record, int item) {
    const dd::RecordEntry* r = Record(record);
    if (!r || item < 0 || item >= r->numItems) return -1;
    return r->firstItem + item;
  }

  // Inserts block bytes at position of the value area; the area holds size bytes.
  void OpenValueGap(int size, int position, int block) {
    // Moves bytes position to size - 1 up by block; AddValue has checked that size + block fits
    // the area.
    std::memmove(values + position + block, values + position, size - position);
  }

  bool WriteOut(const uint8_t* bytes, size_t size) {
    return file.Write(std::string_view(reinterpret_cast<const char*>(bytes), size));
  }

  // Appends the table of count entries to the file.
  template <typename Entry>
  bool WriteTable(const Entry* entries, int count, int entrySize, void (*encode)(const Entry&, uint8_t*), int pieces) {
    int done = 0;
    // Five entries in two pieces are written as entries 0 and 1, then 2 to 4; writing stops at the
    // first failed piece.
    for (int piece = 1; piece <= pieces; ++piece) {
      // Piece p of n ends at entry count * p / n: two pieces are the first half, then the rest.
      const int end = piece == pieces ? count : count * piece / pieces;
      for (int i = done; i < end; ++i) encode(entries[i], staging + (i - done) * entrySize);
      if (!WriteOut(staging, size_t(end - done) * entrySize)) return false;
      done = end;
    }
    return true;
  }
};

DdWriter::DdWriter() : state_(std::make_unique<State>()) {}

DdWriter::~DdWriter() { CloseOutput(); }

// Creates the lower-case ".dd" name, which Open also finds.
int DdWriter::Create(const std::string& base) { return CreateFile(base + ".dd"); }

int DdWriter::CreateFile(const std::string& path) {
  CloseOutput();
  State& out = *state_;
  // A file another process reads or writes is not replaced under it.
  if (DdFileInUse(path)) {
    out.error = "Cannot write " + path + ": it is in use.";
    // Callers see EAGAIN in errno and the reason in WriteError.
    errno = EAGAIN;
    return DD_IO_ERROR;
  }
  if (!out.file.Open(path, &out.error)) {
    // If the file writer left errno at 0, EIO is set so a failure never reports 0.
    if (errno == 0) errno = EIO;
    return DD_IO_ERROR;
  }
  return DD_OK;
}

void DdWriter::New() {
  // Only the header counts and COMMON are reset; old entries past the counts are overwritten as
  // the Add calls reuse them.
  State& out = *state_;
  out.header = dd::Header{};
  std::memcpy(out.header.magic, dd::kMagic, sizeof out.header.magic);
  std::memcpy(out.header.version, dd::kVersion, sizeof out.header.version);
  dd::RecordEntry& common = out.records[DD_MAX_RECORDS];
  common = dd::RecordEntry{};
  common.firstItem = -1;
}

void DdWriter::SetRecordType(int start, int length) {
  // Stored without checks; MaxRecordLength reads both as -1 when there is no record type.
  state_->header.recTypeStart = start;
  state_->header.recTypeLen = length;
}

int DdWriter::AddRecord(const DdRecordInfo* info) {
  State& out = *state_;
  // Returns the new record's index on success.
  if (out.header.numRecords >= DD_MAX_RECORDS) return DD_IO_ERROR;
  if (!FitsI16(info->required) || !FitsI16(info->maxOccurrences)) return DD_IO_ERROR;
  dd::RecordEntry& e = out.records[out.header.numRecords];
  e = dd::RecordEntry{};
  CopyName(e.name, info->name);
  // Copies exactly kRecTypeWritten bytes, so recTypeValue must supply that many.
  std::memcpy(e.recType, info->recTypeValue, dd::kRecTypeWritten);
  e.required = info->required;
  e.maxOccurs = info->maxOccurrences;
  e.numItems = 0;
  // A placeholder: AddItem places the range when the record gets its first item.
  e.firstItem = 0;
  return out.header.numRecords++;
}

int DdWriter::AddItem(int record, const DdItemInfo* info) {
  State& out = *state_;
  dd::Header& h = out.header;
  dd::RecordEntry* r = out.Record(record);
  if (!r) return DD_NOT_FOUND;
  const int limit = record == -1 ? DD_MAX_COMMON_ITEMS : DD_MAX_ITEMS;
  if (r->numItems >= limit || h.numItems >= DD_MAX_ITEMS) return DD_IO_ERROR;
  if (!ItemFits(*info)) return DD_IO_ERROR;

  // A record's first item goes where the next later record with items begins, or at the table's
  // end, so item ranges stay in record order. COMMON scans from record 0, so its items always
  // start at index 0, which is how the reader addresses them.
  if (r->numItems == 0) {
    r->firstItem = h.numItems;
    for (int next = record + 1; next < h.numRecords; ++next) {
      if (out.records[next].numItems > 0) {
        r->firstItem = out.records[next].firstItem;
        break;
      }
    }
  }
  const int position = r->firstItem + r->numItems;
  OpenGap(out.items, h.numItems, position);
  // With records 0 and 2 holding items 0 to 4 and 5 to 7, record 1's first item goes to 5 and
  // record 2 moves to 6; empty records are skipped because their start is set on their first item.
  for (int later = record + 1; later < h.numRecords; ++later) {
    if (out.records[later].numItems > 0) ++out.records[later].firstItem;
  }
  dd::ItemEntry& e = out.items[position];
  e = dd::ItemEntry{};
  CopyName(e.name, info->name);
  e.start = info->start;
  e.length = info->length;
  e.dataType = info->dataType;
  e.decimals = info->decimals;
  e.occurs = info->occurrences;
  e.itemType = info->itemType;
  e.numValueNames = 0;
  e.firstValueName = -1;
  ++h.numItems;
  if (record == -1) ++h.numCommonItems;
  // Returns the item's index within its record.
  return r->numItems++;
}

int DdWriter::AddValueName(int record, int item, const DdValueNameInfo* info) {
  State& out = *state_;
  dd::Header& h = out.header;
  const int index = out.ItemIndex(record, item);
  if (index < 0) return DD_NOT_FOUND;
  if (h.numValueNames >= DD_MAX_VALUE_NAMES) return DD_IO_ERROR;
  dd::ItemEntry& it = out.items[index];

  // Same placement as for items: a first value name goes where the next later item with value
  // names begins, or at the table's end.
  if (it.numValueNames == 0) {
    it.firstValueName = h.numValueNames;
    for (int next = index + 1; next < h.numItems; ++next) {
      if (out.items[next].numValueNames > 0) {
        it.firstValueName = out.items[next].firstValueName;
        break;
      }
    }
  }
  const int position = it.firstValueName + it.numValueNames;
  OpenGap(out.valueNames, h.numValueNames, position);
  for (int later = index + 1; later < h.numItems; ++later) {
    if (out.items[later].numValueNames > 0) ++out.items[later].firstValueName;
  }
  dd::ValueNameEntry& e = out.valueNames[position];
  e = dd::ValueNameEntry{};
  CopyName(e.name, info->name);
  ++h.numValueNames;
  // Value names of COMMON's items are also counted apart in the header.
  if (record == -1) ++h.commonValueNames;
  return it.numValueNames++;
}

int DdWriter::AddValue(int record, int item, int valueName, const DdValuePair* value) {
  State& out = *state_;
  dd::Header& h = out.header;
  const int itemIndex = out.ItemIndex(record, item);
  if (itemIndex < 0) return DD_NOT_FOUND;
  const dd::ItemEntry& it = out.items[itemIndex];
  if (valueName < 0 || valueName >= it.numValueNames) return DD_NOT_FOUND;
  const int length = it.length;
  // The pair texts hold at most 15 characters; longer items carry no values.
  if (length < 0 || length > dd::kMaxValueLength) return DD_IO_ERROR;
  const int block = 2 * length;
  if (static_cast<int>(h.valueAreaSize) + block > DD_MAX_VALUE_BYTES) return DD_IO_ERROR;

  const int index = it.firstValueName + valueName;
  dd::ValueNameEntry& v = out.valueNames[index];
  // A first pair goes where the next later value name with pairs begins, or at the area's end.
  if (v.numPairs == 0) {
    v.valueOffset = h.valueAreaSize;
    for (int next = index + 1; next < h.numValueNames; ++next) {
      if (out.valueNames[next].numPairs > 0) {
        v.valueOffset = out.valueNames[next].valueOffset;
        break;
      }
    }
  }
  // With length 4 a pair takes 8 bytes: a value name at offset 100 with 2 pairs gets its third at
  // 116, and later value names that have pairs move up by 8.
  const int position = static_cast<int>(v.valueOffset) + block * v.numPairs;
  out.OpenValueGap(static_cast<int>(h.valueAreaSize), position, block);
  for (int later = index + 1; later < h.numValueNames; ++later) {
    if (out.valueNames[later].numPairs > 0) out.valueNames[later].valueOffset += block;
  }
  // from and to are copied as length bytes each, unterminated, so both fields must supply length
  // bytes.
  std::memcpy(out.values + position, value->from, length);
  std::memcpy(out.values + position + length, value->to, length);
  h.valueAreaSize += block;
  if (record == -1) h.commonValueBytes += block;
  return v.numPairs++;
}

int DdWriter::MaxRecordLength(int record) const {
  const State& out = *state_;
  const dd::Header& h = out.header;
  // COMMON items count once, start plus length; record items count all occurrences, so start 10,
  // length 5 and 4 occurrences reach 30. Record -1 takes every record.
  int longest = std::max(0, h.recTypeStart + h.recTypeLen);  // both -1 when there is no type
  const dd::RecordEntry& common = out.records[DD_MAX_RECORDS];
  for (int i = 0; i < common.numItems; ++i) {
    const dd::ItemEntry& e = out.items[common.firstItem + i];
    longest = std::max(longest, e.start + e.length);
  }
  for (int r = 0; r < h.numRecords; ++r) {
    if (record != -1 && r != record) continue;
    const dd::RecordEntry& entry = out.records[r];
    for (int i = 0; i < entry.numItems; ++i) {
      const dd::ItemEntry& e = out.items[entry.firstItem + i];
      longest = std::max(longest, e.start + e.length * e.occurs);
    }
  }
  return longest;
}

int DdWriter::Write(const char* date, const char* time) {
  State& out = *state_;
  if (!out.file.IsOpen()) return DD_IO_ERROR;
  dd::Header& h = out.header;
  // The tables follow the header end to end: each offset is the previous one plus its entry count
  // times its entry size.
  const uint32_t itemTable = dd::kHeaderSize + uint32_t(h.numRecords) * dd::kRecordEntrySize;
  const uint32_t valueNameTable = itemTable + uint32_t(h.numItems) * dd::kItemEntrySize;
  const uint32_t valueArea = valueNameTable + uint32_t(h.numValueNames) * dd::kValueNameEntrySize;
  h.recordTableOffset = dd::kHeaderSize;
  h.itemTableOffset = itemTable;
  h.valueNameTableOffset = valueNameTable;
  h.valueAreaOffset = valueArea;
  PutFixedText(h.date, 8, date);
  PutFixedText(h.time, 8, time);
  h.maxRecordLength = MaxRecordLength(-1);
  // Only a header with usable set is accepted by DdReader::OpenFile.
  h.usable = 1;

  // The header is encoded into staging first; WriteTable reuses that buffer afterwards.
  dd::EncodeHeader(h, out.staging);
  // The header and the tables follow one another without gaps: written in order.
  out.WriteOut(out.staging, dd::kHeaderSize);
  out.WriteTable(out.records, h.numRecords, dd::kRecordEntrySize, dd::EncodeRecord, 1);
  out.WriteTable(out.items, h.numItems, dd::kItemEntrySize, dd::EncodeItem, 2);
  out.WriteTable(out.valueNames, h.numValueNames, dd::kValueNameEntrySize, dd::EncodeValueName, 2);
  out.WriteOut(out.values, h.valueAreaSize);
  // The file writer keeps the first failure; Commit reports it and leaves the old file.
  return out.file.Commit(&out.error) ? DD_OK : DD_IO_ERROR;
}

int DdWriter::CloseOutput() {
  // Discards output not yet committed; called by CreateFile and the destructor, and always returns
  // 0.
  state_->file.Abandon();
  return 0;
}

const std::string& DdWriter::WriteError() const { return state_->error; }

bool DdFileInUse(const std::string& path) { return platform::IsInUseByOther(path); }
