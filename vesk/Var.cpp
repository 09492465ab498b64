/*
 * Reads the variable records of a VESK dictionary, with their transformation texts and value
 * ranges. Var::Load consumes a 64- or 96-byte record from the section's file and registers the
 * variable by name. It then reads or skips, in file order, the transformation, label, range and
 * extra blocks, so the file is left at the next record. Tra::Save turns a transformation text into
 * list entries that pair a quoted text with a number. A Var owns its ranges, transformations and
 * labels; copies duplicate those but share the section, frm, next and prev pointers.
 */
#include "vesk/Var.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "libs/util/TextTools.h"
#include "vesk/Dic.h"
#include "vesk/Lab.h"
#include "vesk/Sec.h"
#include "vesk/SpecialValues.h"
#include "vesk/VeskFile.h"

using namespace vesk;

// ---------------------------------------------------------------- Tra

Tra::Tra(const char* source, double value) : value(value) { SetText(source); }

// SetText reports an allocation failure through status (kNoMemory) rather than throwing.
Tra::Tra(const Tra& other) : PClass(other), status(other.status), value(other.value) {
  if (other.text) SetText(other.text);
}

Tra& Tra::operator=(const Tra& other) {
  if (this != &other) {
    delete[] text;
    text = nullptr;
    status = other.status;
    value = other.value;
    if (other.text) SetText(other.text);
  }
  return *this;
}

Tra::~Tra() { delete[] text; }

void Tra::SetText(const char* source) {
  size_t n = source ? std::strlen(source) : 0;
  // A null source stores an empty string; a failed allocation leaves text null with status
  // kNoMemory.
  text = new (std::nothrow) char[n + 1];
  if (!text) {
    status = kNoMemory;
    return;
  }
  if (n) std::memcpy(text, source, n);
  text[n] = '\0';
}

// Copies leading digits, then one decimal point and its digits, into dst, truncating to fit. The
// return counts every character consumed, so "12.5x" yields "12.5" and returns 4.
int Tra::GetNum(char* dst, int dstSize, const char* src) {
  int taken = 0, put = 0;
  auto copy = [&](char c) {
    if (put < dstSize - 1) dst[put++] = c;
    ++taken;
  };
  while (src[taken] >= '0' && src[taken] <= '9') copy(src[taken]);
  if (src[taken] == '.') {
    copy('.');
    while (src[taken] >= '0' && src[taken] <= '9') copy(src[taken]);
  }
  if (dstSize > 0) dst[put] = '\0';
  return taken;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A quoted text becomes the current name, and each number after it is stored under that name; ELSE
// clears the name. Returns 0 with status set on failure. A null list or source returns 1 and adds
// nothing.
short Tra::Save(Lst* list, char* source) {
  status = kOk;
  if (!list || !source) return 1;
  char current[kMaxSource + 1] = "";
  char* p = source;
  while (*p) {
    if (*p == '"') {
      // A quoted text is taken whole, digits included, up to its closing quote (or the
      // end of the text when it has none).
      char* close = std::strchr(p + 1, '"');
      size_t n = close ? static_cast<size_t>(close - (p + 1)) : std::strlen(p + 1);
      if (n > static_cast<size_t>(kMaxSource)) {
        status = kSourceTooLong;
        return 0;
      }
      std::memcpy(current, p + 1, n);
      current[n] = '\0';
      // An unterminated quote ends the text, so no number can follow it.
      if (!close) break;
      *close = '\0';
      p = close + 1;
    } else if (IsDigit(*p)) {
      char number[96];
      p += GetNum(number, sizeof number, p);
      double parsed = 0;
      std::from_chars(number, number + std::strlen(number), parsed);
      Tra* entry = new (std::nothrow) Tra(current, parsed);
      // A failed entry is deleted before returning, and any failure here is reported as kNoMemory.
      if (!entry || entry->status != kOk || !list->PutAt(current, entry, current[0] == '\0')) {
        delete entry;
        status = kNoMemory;
        return 0;
      }
    } else if (StartsWithNoCase(p, "ELSE")) {
      current[0] = '\0';
      p += 4;
      while (*p && !IsDigit(*p)) ++p;
      if (!*p) {
        status = kElseWithoutValue;
        return 0;
      }
    } else {
      // Any other character is passed over.
      ++p;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- Var

Var::Var(Sec* sec, Var* prev) : sec(sec), prev(prev) {
  objKind = 4;
  status = kOk;
  // The variable reads through its section's file, or -1 without a section; passing prev links
  // this variable after it.
  fd = sec ? sec->fd : -1;
  missing = MISSING;
  dflt = DEFAULT;
  notAppl = NOTAPPL;
  if (prev) prev->next = this;
}

Var::Var(const Var& other) : Obj(other), PClass(other) { CopyFrom(other); }

Var& Var::operator=(const Var& other) {
  if (this != &other) {
    // The owned lists are freed first, because CopyFrom overwrites their pointers.
    Release();
    Obj::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

Var::~Var() { Release(); }

void Var::Release() {
  delete cats;
  delete tras;
  delete labels;
  // The pointers are nulled so that a later Release, from the destructor after operator=, deletes
  // nothing twice.
  cats = tras = nullptr;
  labels = nullptr;
}

// A new owning list with copies of the T objects of from (null when from is).
template <class T>
static Lst* CopyOwned(const Lst* from) {
  // An entry whose copy cannot be made or stored is left out of the new list.
  Lst* list = from ? NewList(true) : nullptr;
  for (uint16_t i = 0; list && i < from->count; ++i) {
    Nod* node = from->NodeAt(i);
    T* copy = new (std::nothrow) T(*static_cast<const T*>(node->obj));
    if (copy && !list->Put(node->name, copy)) delete copy;
  }
  return list;
}

void Var::CopyFrom(const Var& other) {
  varType = other.varType;
  decimals = other.decimals;
  fd = other.fd;
  varIndex = other.varIndex;
  sec = other.sec;
  start = other.start;
  len = other.len;
  zeroFill = other.zeroFill;
  std::memcpy(name, other.name, sizeof name);
  std::memcpy(formName, other.formName, sizeof formName);
  nOcc = other.nOcc;
  varKind = other.varKind;
  key = other.key;
  // Ranges, transformations and labels become new owned copies, while sec, frm, next and prev
  // point at the same objects as other's.
  cats = CopyOwned<Rng>(other.cats);
  tras = CopyOwned<Tra>(other.tras);
  missing = other.missing;
  dflt = other.dflt;
  notAppl = other.notAppl;
  fieldMode = other.fieldMode;
  attrByte = other.attrByte;
  formRow = other.formRow;
  formCol = other.formCol;
  labels = other.labels ? new (std::nothrow) Lab(*other.labels) : nullptr;
  frm = other.frm;
  next = other.next;
  prev = other.prev;
  nCells = other.nCells;
}

bool Var::IsSingle() const { return varKind == 'S' && (!sec || sec->secKind == 'S'); }

static char FieldModeOf(unsigned char byte) {
  switch (byte) {
    case 0: return 'A';
    case 1: return 'R';
    case 9: return 'P';
    default: return ' ';
  }
}

short Var::Load() {
  if (!sec || !sec->dic || !sec->vars) return Fail(kNoSection);
  Dic* dic = sec->dic;
  // The record's start offset is kept before any bytes are read.
  filePos = Tell(fd);
  unsigned char r[96];
  if (ReadFull(fd, r, 64) < 64) return Fail(kReadFailed);
  // A 'Y' at byte 61 marks a 96-byte record, whose further 32 bytes go to r + 64.
  bool extended = r[61] == 'Y';
  if (extended && ReadFull(fd, r + 64, 32) < 32) return Fail(kReadFailed);

  FixedTextTo(name, r + 2, 8);
  FixedTextTo(formName, r + 24, 8);
  if (!sec->vars->Put(name, this)) return Fail(kNoMemory);
  if (!dic->vars || !dic->vars->Put(name, this)) return Fail(kNoMemory);

  missing = GetDouble(r + 32);
  notAppl = GetDouble(r + 40);
  dflt = GetDouble(r + 48);
  formRow = r[56];
  formCol = r[57];
  // The stored start is shifted by the dictionary's GetExtraLen.
  start = static_cast<int16_t>(GetI16(r + 12) + dic->GetExtraLen());
  // A zero length byte falls back to the 16-bit length at byte 68, which only extended records
  // have; otherwise the length is 0.
  len = r[14] != 0 ? r[14] : extended ? GetI16(r + 68) : 0;
  varType = static_cast<char>(r[10]);
  decimals = r[15];
  zeroFill = r[1] == 'Y' ? 1 : 0;
  varKind = static_cast<char>(r[11]);

  // A non-'S' variable takes its occurrence count from the section's group and joins the group's
  // list, failing with kNoGroup when the section has none.
  if (varKind != 'S') {
    if (!sec->grp) return Fail(Sec::kNoGroup);
    nOcc = static_cast<int16_t>(sec->grp->nOcc);
    if (!sec->grp->vars->Put(name, this)) return Fail(kNoMemory);
  } else {
    // An 'S' variable in an 'M' section with an occurrence range repeats the truncated high end of
    // that range; every other case gives 1.
    nOcc = sec->secKind == 'M' && sec->occ ? static_cast<int16_t>(TruncInt(sec->occ->hi)) : 1;
  }
  attrByte = r[59];
  fieldMode = FieldModeOf(r[58]);

  // Byte 60 from 1 to 3 is the number of transformation blocks, which follow the record directly.
  if (r[60] >= 1 && r[60] <= 3 && !LoadTransformations(r[60])) return 0;

  int labelBlocks = GetI16(r + 18);
  // Lab receives the block count and current block so the labels can be read later, or -1 when
  // there are none. The blocks are then skipped.
  labels = new (std::nothrow) Lab(fd, labelBlocks, labelBlocks != 0 ? CurrentBlock(fd) : -1);
  if (!labels) return Fail(kNoMemory);
  if (!SkipBlocks(fd, labelBlocks)) return Fail(kSeekFailed);

  int rangeBlocks = GetI16(r + 20);
  if (rangeBlocks > 0 && !LoadRanges(GetI16(r + 16), rangeBlocks)) return 0;

  int extraBlocks = GetI16(r + 22);
  if (extraBlocks > 0 && !SkipBlocks(fd, extraBlocks)) return Fail(kSeekFailed);
  return 1;
}

short Var::LoadTransformations(int blocks) {
  tras = NewList(true);
  if (!tras) return Fail(kNoMemory);
  // Three blocks is the largest count that Load passes.
  unsigned char raw[3 * kBlock];
  const int bytesRead = blocks * kBlock;
  if (ReadFull(fd, raw, bytesRead) < bytesRead) return Fail(kReadFailed);
  // The text ends at a NUL, at 64 bytes, or with the blocks read: a blank-padded block has
  // no NUL, and the buffer beyond it holds nothing of the file.
  const int textLimit = std::min(64, bytesRead);
  char source[65];
  int n = 0;
  while (n < textLimit && raw[n] != 0) {
    source[n] = static_cast<char>(raw[n]);
    ++n;
  }
  source[n] = '\0';
  Tra parser;
  if (!parser.Save(tras, source)) return Fail(kBadTransformation);
  return 1;
}

// Ranges are (low, high) pairs of doubles, two to a block; rangeCount says how many of
// the doubles are used. Blocks past the last range are passed over so the next record
// is read where it starts, and ranges the count claims beyond the blocks are not read.
short Var::LoadRanges(int rangeCount, int blocks) {
  cats = NewList(true);
  if (!cats) return Fail(kNoMemory);
  int doubles = 2 * rangeCount;
  int blocksRead = 0;
  while (blocksRead < blocks && doubles > 0) {
    unsigned char block[kBlock];
    if (ReadFull(fd, block, kBlock) < kBlock) return Fail(kReadFailed);
    ++blocksRead;
    double lo = 0;
    // Each block holds two pairs. With rangeCount 3 (6 doubles), block 1 gives two ranges and
    // block 2 gives one, and its last 16 bytes are not read.
    for (int i = 0; i < 4 && doubles > 0; ++i, --doubles) {
      double value = GetDouble(block + 8 * i);
      if (i % 2 == 0) {
        lo = value;
        continue;
      }
      Rng* range = new (std::nothrow) Rng(lo, value);
      // The pair completed at i == 1 gets the first name and the pair completed at i == 3 gets the
      // second.
      if (!range || !cats->Put(i == 1 ? "UNO" : "TRES", range)) {
        delete range;
        return Fail(kNoMemory);
      }
    }
  }
  if (blocksRead < blocks && !SkipBlocks(fd, blocks - blocksRead)) return Fail(kSeekFailed);
  return 1;
}

void Var::CalculateNcells() {
  // Cells are added to the current nCells. Ranges 1..5 and 10..12, starting from 0, give 5 + 3 =
  // 8; without ranges, len 2 gives 10^2 = 100.
  int64_t cells = nCells;
  if (cats && cats->count > 0) {
    for (uint16_t i = 0; i < cats->count; ++i) {
      const Rng* range = static_cast<const Rng*>((*cats)[i]);
      cells += TruncInt(range->hi - range->lo + 1);
    }
    nCells = TruncInt(static_cast<double>(cells));
  } else {
    nCells = TruncInt(std::pow(10.0, len));
  }
}

int32_t Var::GetCatValue(int index) {
  // The index counts through the ranges in order: with ranges 1..5 and 10..12, index 6 leaves 1
  // after the first range and gives 11. An index past every range gives -1.
  if (!cats || cats->count == 0) return index;
  int64_t left = index;
  for (uint16_t i = 0; i < cats->count; ++i) {
    const Rng* range = static_cast<const Rng*>((*cats)[i]);
    int64_t n = TruncInt(range->hi - range->lo + 1);
    if (left < n) return TruncInt(static_cast<double>(TruncInt(range->lo) + left));
    left -= n;
  }
  return -1;
}

char* Var::GetVarLabel(char* dst) {
  // The variable's label is read from 2 bytes into the label text, up to 60 characters; without
  // labels the name is used.
  if (labels && labels->text)
    labels->GetLabel(dst, labels->text + 2, 60);
  else
    std::strcpy(dst, name);
  return TrimBlanks(dst);
}

char* Var::GetCatLabel(const char* code, char* dst) {
  if (!labels || !labels->text) return nullptr;
  // dst starts as the code, so an unmatched code comes back as itself, trimmed.
  if (dst != code) std::strcpy(dst, code);
  char wanted[6];
  std::strncpy(wanted, code, 5);
  wanted[5] = '\0';
  TrimBlanks(wanted);

  char line[61];
  // The first label read is the variable's own label, skipped here; after it come pairs of a
  // 5-character value and a 60-character label.
  const char* cursor = labels->GetLabel(line, labels->text + 2, 60);
  // The search ends at a match, at the end of the text, at an all-blank pair, or after 1000 pairs.
  for (int pair = 0; pair < 1000 && cursor; ++pair) {
    char value[6];
    cursor = labels->GetLabel(value, cursor, 5);
    if (!cursor) break;
    cursor = labels->GetLabel(line, cursor, 60);
    TrimBlanks(value);
    TrimBlanks(line);
    if (!value[0] && !line[0]) break;
    if (std::strcmp(value, wanted) == 0) {
      std::strcpy(dst, line);
      break;
    }
  }
  return TrimBlanks(dst);
}
