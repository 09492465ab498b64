/*
 * Reads a dictionary file into lists of sections, variables, keys and forms, and writes its key
 * index back. Once a name is set and Open holds a handle, DictLoad makes fresh lists and reads the
 * header, or builds one for a work dictionary. It then reads one object per tag byte to the end of
 * the file, each object loading itself from the current position. Last it puts the main key first,
 * numbers the objects and links variables to their forms. The lists live in a shared Loaded
 * record, so copies of a Dic share them, while the file handle stays with the original.
 */
#include "vesk/Dic.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "libs/platform/Platform.h"
#include "libs/util/TextTools.h"
#include "vesk/Frm.h"
#include "vesk/Key.h"
#include "vesk/Lab.h"
#include "vesk/Sec.h"
#include "vesk/Var.h"
#include "vesk/VeskFile.h"

using namespace vesk;

// What one DictLoad created, released in the order sections, variables, keys, forms,
// labels (the variable and form lists only refer to objects the sections own).
struct Dic::Loaded {
  Lst* secs = nullptr;
  Lst* vars = nullptr;
  Lst* keys = nullptr;
  Lst* forms = nullptr;
  Lab* labels = nullptr;
  ~Loaded() {
    delete secs;
    delete vars;
    delete keys;
    delete forms;
    delete labels;
  }
};

namespace {

// Position of the '.' that starts the extension of the file-name part, or npos.
size_t ExtensionDot(const std::string& path) {
  // A dot before the last separator belongs to a directory: "dir.v1/data" has none, and "data.dic"
  // has one at 4.
  size_t slash = platform::LastPathSeparator(path);
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// Writes six characters MMDDYY with no terminator.
void PutToday(unsigned char* out) {
  const platform::CalendarTime local = platform::LocalTimeOf(std::time(nullptr));
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", local.month, local.day, local.year % 100);
  std::memcpy(out, text, 6);
}

}  // namespace

Dic::Dic() { Inic(); }

// A name with no extension gets ".DIC": "survey" becomes "survey.DIC", while "survey.dat" is kept.
// An empty name stays empty, and Open refuses it.
Dic::Dic(const char* name) {
  Inic();
  std::string given = name ? name : "";
  if (given.empty() || ExtensionDot(given) != std::string::npos)
    fileName = given;
  else
    fileName = given + ".DIC";
}

// fd -1 marks a dictionary with no open file.
void Dic::Inic() {
  numLevels = 0;
  dicName.Empty();
  status = kOk;
  fd = -1;
  secs = keys = vars = forms = nullptr;
  objKind = 1;
  std::memset(created, 0, sizeof created);
  std::memset(modified, 0, sizeof modified);
  labels = nullptr;
  dicType = Dic_eUnset;
  secCodeCounter = 0;
}

Dic::Dic(const Dic& other) : Obj(other) { *this = other; }

// Closes this object's own handle first, then shares the other's lists and Loaded record instead
// of copying them.
Dic& Dic::operator=(const Dic& other) {
  if (this == &other) return *this;
  Close();
  Obj::operator=(other);
  fileName = other.fileName;
  numLevels = other.numLevels;
  dicType = other.dicType;
  secCodeCounter = other.secCodeCounter;
  numVars = other.numVars;
  numSecs = other.numSecs;
  numKeys = other.numKeys;
  numForms = other.numForms;
  fd = -1;  // the handle stays with the original, which closes it
  secs = other.secs;
  keys = other.keys;
  vars = other.vars;
  forms = other.forms;
  recTypeStart = other.recTypeStart;
  recTypeLen = other.recTypeLen;
  std::memcpy(levelIdStart, other.levelIdStart, sizeof levelIdStart);
  std::memcpy(levelIdLen, other.levelIdLen, sizeof levelIdLen);
  totalIdLen = other.totalIdLen;
  dicName = other.dicName;
  std::memcpy(created, other.created, sizeof created);
  std::memcpy(modified, other.modified, sizeof modified);
  labels = other.labels;
  // The shared record keeps the lists alive while any copy still holds it.
  loaded_ = other.loaded_;
  return *this;
}

Dic::~Dic() { Close(); }

short Dic::Open(bool readOnly) {
  if (fileName.empty()) return Fail(kNoName);
  Close();
  const platform::Handle handle =
      platform::Open(fileName, readOnly ? platform::OpenMode::Read : platform::OpenMode::ReadWrite);
  if (handle < 0) return Fail(kOpenFailed);
  if (handle > INT16_MAX) {  // the handle is kept in 16 bits
    platform::Close(handle);
    return Fail(kOpenFailed);
  }
  fd = static_cast<int16_t>(handle);
  return 1;
}

// fd is reset even when the close fails, so the handle is never closed twice.
short Dic::Close() {
  if (fd < 0) return 1;
  const bool closed = platform::Close(fd);
  fd = -1;
  return closed ? 1 : Fail(kCloseFailed);
}

// The dictionary type must be set and the file open. make_shared, and the loaders, may throw
// bad_alloc, which is caught below.
short Dic::DictLoad() {
  if (dicType == Dic_eUnset) return Fail(kBadType);
  if (fd < 0) return Fail(kNotOpen);
  try {
    auto fresh = std::make_shared<Loaded>();
    // Sections and keys are owned by their lists; the variable and form lists only refer to
    // objects the sections own.
    fresh->forms = NewList(false);
    fresh->secs = NewList(true);
    fresh->vars = NewList(false);
    fresh->keys = NewList(true);
    // A failure here leaves any earlier load in place; fresh is released on return.
    if (!fresh->forms || !fresh->secs || !fresh->vars || !fresh->keys) return Fail(kNoMemory);
    // A second load replaces what the first one made; copies keep their own.
    loaded_ = fresh;
    forms = fresh->forms;
    secs = fresh->secs;
    vars = fresh->vars;
    keys = fresh->keys;
    // Load makes the label object and records it in the shared record.
    labels = nullptr;
    numVars = numSecs = numKeys = numForms = 0;

    short ok = dicType == Dic_eDictFile ? Load() : dicType == Dic_eWorkDict ? LoadWork() : Fail(kBadType);
    if (!ok) return 0;
    ok = ScanObjects();
    // The scan state is reset whatever the result, so it keeps no pointers to objects that may
    // since have been released.
    scan_ = ScanState();
    if (!ok) return 0;

    // The main key is moved first, so keyIndex 0 is the main key.
    if (keys->count > 0) {
      if (!MoveMainIdx(1)) return 0;
      for (uint16_t i = 0; i < keys->count; ++i) GetKey(static_cast<short>(i))->keyIndex = i;
    }
    numVars = vars->count;
    numKeys = keys->count;
    numSecs = secs->count;
    numForms = forms->count;
    secs->EnableFastAcces();
    vars->EnableFastAcces();
    keys->EnableFastAcces();
    forms->EnableFastAcces();
    for (uint16_t i = 0; i < vars->count; ++i) GetVar(static_cast<short>(i))->varIndex = i;
    for (uint16_t i = 0; i < secs->count; ++i) GetSec(static_cast<short>(i))->secIndex = i;
    LinkVarsToForms();
    return 1;
  } catch (const std::bad_alloc&) {
    scan_ = ScanState();
    return Fail(kNoMemory);
  }
}

// The first call resets the scan state. A null object ends the scan, and only a failed allocation
// turns that into an error here.
short Dic::ScanObjects() {
  for (int reset = 1;; reset = 0) {
    Obj* object = NextObj(reset);
    if (!object) return scan_.outOfMemory ? Fail(kNoMemory) : 1;
    // The failing object's status becomes the dictionary's, and the object is released unless a
    // list already owns it.
    if (!object->Load()) {
      status = object->status;
      DiscardUnlisted(object);
      return 0;
    }
    // A failure left in the dictionary's own status (say by an earlier Open) makes the
    // load fail here rather than carry on over an object model in doubt.
    if (status % 10 != 0) return 0;
  }
}

// Sections and keys belong to the dictionary's lists, variables and forms to their section's
// lists.
bool Dic::IsListed(Obj* object) const {
  if (auto* sec = dynamic_cast<Sec*>(object)) return secs->IndexOf(sec) >= 0;
  if (auto* var = dynamic_cast<Var*>(object)) return var->sec && var->sec->vars && var->sec->vars->IndexOf(var) >= 0;
  if (auto* frm = dynamic_cast<Frm*>(object))
    return frm->sec && frm->sec->forms && frm->sec->forms->IndexOf(frm) >= 0;
  if (auto* key = dynamic_cast<Key*>(object)) return keys->IndexOf(key) >= 0;
  return false;
}

// An object whose Load failed before it put itself into its owner's list belongs to
// nobody: unchain it from its neighbours and release it.
void Dic::DiscardUnlisted(Obj* object) {
  // A listed object is owned by its list and must not be deleted here.
  if (IsListed(object)) return;
  if (auto* sec = dynamic_cast<Sec*>(object)) {
    if (sec->prev && sec->prev->next == sec) sec->prev->next = nullptr;
  } else if (auto* var = dynamic_cast<Var*>(object)) {
    if (var->prev && var->prev->next == var) var->prev->next = nullptr;
  } else if (auto* frm = dynamic_cast<Frm*>(object)) {
    if (frm->prev && frm->prev->next == frm) frm->prev->next = nullptr;
    if (frm->prevInSec && frm->prevInSec->nextInSec == frm) frm->prevInSec->nextInSec = nullptr;
  }
  delete object;
}

// A variable whose form name matches no form of its section keeps frm null. Each match also adds
// the variable to that form's variable list.
void Dic::LinkVarsToForms() {
  for (uint16_t s = 0; s < secs->count; ++s) {
    Sec* sec = GetSec(static_cast<short>(s));
    if (!sec->vars || !sec->forms || sec->vars->count == 0 || sec->forms->count == 0) continue;
    for (uint16_t v = 0; v < sec->vars->count; ++v) {
      Var* var = static_cast<Var*>((*sec->vars)[v]);
      Nod* node = sec->forms->Get(var->formName);
      var->frm = node ? static_cast<Frm*>(node->obj) : nullptr;
      if (var->frm) var->frm->vars->Put(var->name, var);
    }
  }
}

// The header must be read in full. Only the tags 'D' and 'S' are checked against the dictionary
// type.
short Dic::Load() {
  filePos = Tell(fd);
  EXTDICT header;
  if (ReadFull(fd, header.bytes, sizeof header.bytes) < static_cast<int>(sizeof header.bytes))
    return Fail(kShortHeader);
  unsigned char tag = header.bytes[0];
  if ((tag == 'D' && dicType != Dic_eDictFile) || (tag == 'S' && dicType != Dic_eWorkDict)) return Fail(kBadType);
  return Load(header);
}

// Header layout: name at 1 (8 bytes), level starts at 18 and lengths at 32 (four 16-bit values
// each), record type start and length at 40 and 42, dates at 44 and 50, and label and extra block
// counts at 56 and 58. Only positive lengths count as levels: lengths 3, 2, 0, 0 give two levels
// and an id length of 5.
short Dic::Load(EXTDICT& header) {
  const unsigned char* b = header.bytes;
  dicName = FixedText(b + 1, 8);
  int idLen = 0;
  numLevels = 0;
  for (int i = 0; i < 4; ++i) {
    levelIdStart[i] = GetI16(b + 18 + 2 * i);
    levelIdLen[i] = GetI16(b + 32 + 2 * i);
    if (levelIdLen[i] > 0) {
      idLen += levelIdLen[i];
      ++numLevels;
    }
  }
  totalIdLen = static_cast<int16_t>(idLen);
  std::memcpy(created, b + 44, 6);
  created[6] = '\0';
  std::memcpy(modified, b + 50, 6);
  modified[6] = '\0';
  recTypeStart = GetI16(b + 40);
  recTypeLen = GetI16(b + 42);
  if (numLevels == 0) return Fail(kNoLevel);

  int labelBlocks = GetI16(b + 56);
  // The label object gets the current block only when there are label blocks; skipping them and
  // the extra blocks leaves the file at the first object.
  labels = new (std::nothrow) Lab(fd, labelBlocks, labelBlocks != 0 ? CurrentBlock(fd) : -1);
  if (!labels) return Fail(kNoMemory);
  // Recording the labels in the shared record lets it release them.
  if (loaded_) loaded_->labels = labels;
  if (!SkipBlocks(fd, labelBlocks)) return Fail(kSeekFailed);
  int extraBlocks = GetI16(b + 58);
  if (extraBlocks > 0 && !SkipBlocks(fd, extraBlocks)) return Fail(kSeekFailed);
  return 1;
}

// Builds a header in memory instead of reading one. It names the dictionary after the file's base
// name, puts one level at column 1 with length 1 and the record type at column 2 with length 2,
// and stamps today's date as both dates. It has no label or extra blocks, so parsing starts
// objects at the current file position.
short Dic::LoadWork() {
  EXTDICT header;
  unsigned char* b = header.bytes;
  std::memset(b, ' ', sizeof header.bytes);
  b[0] = 'D';
  std::string base = fileName;
  size_t slash = platform::LastPathSeparator(base);
  if (slash != std::string::npos) base.erase(0, slash + 1);
  size_t dot = ExtensionDot(base);
  if (dot != std::string::npos) base.erase(dot);
  PutFixedText(b + 1, base.c_str(), 8);
  b[30] = 0;
  const int16_t starts[4] = {1, 0, 0, 0};
  const int16_t lens[4] = {1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    PutU16(b + 18 + 2 * i, static_cast<uint16_t>(starts[i]));
    PutU16(b + 32 + 2 * i, static_cast<uint16_t>(lens[i]));
  }
  PutU16(b + 40, 2);
  PutU16(b + 42, 2);
  PutToday(b + 44);
  PutToday(b + 50);
  PutU16(b + 56, 0);
  PutU16(b + 58, 0);
  return Load(header);
}

// Peeks one tag byte and seeks back, so the object's own Load reads from its tag. A new section
// starts fresh chains of variables and of forms in the section. Variables and forms attach to the
// current section, which is null before any section. 'M' makes key type 1, the one MoveMainIdx
// looks for, and 'I' makes type 2. A failed allocation marks the scan out of memory and ends it.
Obj* Dic::NextObj(int reset) {
  if (reset) scan_ = ScanState();
  unsigned char tag = 0;
  int got = ReadFull(fd, &tag, 1);
  if (got == 0) return nullptr;
  if (got < 0) {
    status = kScanReadFailed;
    return nullptr;
  }
  if (platform::Seek(fd, -1, platform::SeekFrom::Current) < 0) {
    status = kScanSeekFailed;
    return nullptr;
  }
  Obj* made = nullptr;
  switch (tag) {
    case 'S': {
      Sec* sec = new (std::nothrow) Sec(this, scan_.lastSec);
      if (sec) {
        scan_.currentSec = scan_.lastSec = sec;
        scan_.lastVar = nullptr;
        scan_.lastFormInSec = nullptr;
      }
      made = sec;
      break;
    }
    case 'V': {
      Var* var = new (std::nothrow) Var(scan_.currentSec, scan_.lastVar);
      if (var) scan_.lastVar = var;
      made = var;
      break;
    }
    case 'F': {
      Frm* frm = new (std::nothrow) Frm(scan_.currentSec, scan_.lastForm, scan_.lastFormInSec);
      if (frm) scan_.lastForm = scan_.lastFormInSec = frm;
      made = frm;
      break;
    }
    case 'M':
    case 'I':
      made = new (std::nothrow) Key(this, nullptr, tag == 'M' ? 1 : 2);
      break;
    default:
      status = kScanBadTag;
      return nullptr;
  }
  if (!made) scan_.outOfMemory = true;
  return made;
}

// Each gives null when no list has been loaded.
Sec* Dic::GetSec(short pos) { return secs ? static_cast<Sec*>((*secs)[static_cast<uint16_t>(pos)]) : nullptr; }
Var* Dic::GetVar(short pos) { return vars ? static_cast<Var*>((*vars)[static_cast<uint16_t>(pos)]) : nullptr; }
Key* Dic::GetKey(short pos) { return keys ? static_cast<Key*>((*keys)[static_cast<uint16_t>(pos)]) : nullptr; }

Sec* Dic::GetSec(const char* name) {
  Nod* node = secs && name ? secs->Get(name) : nullptr;
  return node ? static_cast<Sec*>(node->obj) : nullptr;
}

Key* Dic::GetKey(const char* name) {
  Nod* node = keys && name ? keys->Get(name) : nullptr;
  return node ? static_cast<Key*>(node->obj) : nullptr;
}

Var* Dic::GetVar(const char* name) {
  if (!secs || secs->count == 0 || !name) return nullptr;
  // The name is put in the same 8-character FixedText form used for stored names; the first
  // section holding it wins.
  CString wanted = FixedText(reinterpret_cast<const unsigned char*>(name), 8);
  for (uint16_t s = 0; s < secs->count; ++s) {
    Sec* sec = GetSec(static_cast<short>(s));
    Nod* node = sec->vars ? sec->vars->Get(wanted) : nullptr;
    if (node) return static_cast<Var*>(node->obj);
  }
  return nullptr;
}

// True only for an extension of ".WST" in any case: "a.wst" is true, and "wst" with no dot is
// false.
bool Dic::IsWorkDict(const char* path) {
  if (!path) return false;
  std::string text = path;
  size_t dot = ExtensionDot(text);
  return dot != std::string::npos && EqualsNoCase(std::string_view(text).substr(dot), ".WST");
}

// Two letters from a running counter: 0 gives "AA", 1 gives "AB", 26 gives "BA".
CString Dic::GenerateSecCode() {
  int n = secCodeCounter++;
  CString code;
  code += static_cast<char>('A' + n / 26);
  code += static_cast<char>('A' + n % 26);
  return code;
}

// A list already in nondecreasing level order is left untouched; the result is always true.
bool Dic::ReorderSections() {
  if (!secs || secs->count == 0) return true;
  bool ordered = true;
  for (uint16_t i = 1; i < secs->count && ordered; ++i)
    ordered = GetSec(static_cast<short>(i - 1))->level <= GetSec(static_cast<short>(i))->level;
  if (ordered) return true;
  // A stable sort by level: the order of sections of one level stays the file order, and
  // sections of a level beyond numLevels stay in the list, after the others.
  secs->SortStable([](PClass* p) { return static_cast<Sec*>(p)->level; });
  return true;
}

// Acts on the first key of type 1; DictLoad passes mode 1 and Trunc mode 2, which is the only mode
// giving Move false.
short Dic::MoveMainIdx(short mode) {
  if (!keys || keys->count == 0) return Fail(kNoKeys);
  for (uint16_t i = 0; i < keys->count; ++i) {
    if (GetKey(static_cast<short>(i))->keyType == 1) {
      keys->Move(keys->NodeAt(i), mode != 2);
      return 1;
    }
  }
  return Fail(kNoMainIndex);
}

short Dic::Trunc() {
  if (!keys || keys->count == 0) return 1;
  if (!MoveMainIdx(2)) return 0;
  // Cut where the first key record of the file starts, whichever key that is, so no key
  // record is left behind.
  int32_t cut = -1;
  for (uint16_t i = 0; i < keys->count; ++i) {
    int32_t pos = GetKey(static_cast<short>(i))->filePos;
    if (pos >= 0 && (cut < 0 || pos < cut)) cut = pos;
  }
  // Keys with a negative file position are ignored; when every key has one, nothing is cut.
  if (cut >= 0 && !platform::Truncate(fd, static_cast<uint64_t>(cut))) return Fail(kTruncFailed);
  // Variables drop their key links before the owning key list deletes the keys.
  if (vars)
    for (uint16_t i = 0; i < vars->count; ++i) GetVar(static_cast<short>(i))->key = nullptr;
  keys->Clear();
  numKeys = 0;
  return 1;
}

// Writes the index of the last key as one byte at offset 30, then appends every key at the end of
// the file. Three keys write 2; only the low 8 bits are kept, so 300 keys write 43. The first key
// whose Save fails stops the loop, and the keys before it stay written.
short Dic::ReplaceIndex() {
  if (fd < 0) return Fail(kNotOpen);
  if (!keys || keys->count == 0) return Fail(kNoKeys);
  if (!SeekTo(fd, 30)) return Fail(kSeekFailed);
  unsigned char last = static_cast<unsigned char>((keys->count - 1) & 0xFF);
  if (!WriteFull(fd, &last, 1)) return Fail(kWriteFailed);
  if (platform::Seek(fd, 0, platform::SeekFrom::End) < 0) return Fail(kSeekFailed);
  for (uint16_t i = 0; i < keys->count; ++i) {
    Key* key = GetKey(static_cast<short>(i));
    if (!key->Save()) {
      status = key->status;
      return 0;
    }
  }
  return 1;
}
