// One table of where performance stands: the dictionary's own Open, Save and DcfToText, and
// the command-line tool's conversions, inspect and compare, each at a small and a large
// size, beside the goals they are held to. Every timing is the best of five runs (load on
// the machine moves the minimum least); every peak memory the largest seen.
//
// The in-process figures run in a forked child, and the files are made in forked children
// too, so that this process stays small: a spawned program's peak memory (ru_maxrss)
// starts from its parent's peak.
//
// The table goes to stdout as Markdown, progress to stderr. The files go to a new folder
// in TRAVO_BENCH_DIR (default /tmp), removed at the end.
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDir.h"
#include "ChildRun.h"
#include "InFork.h"
#include "LargestOrva31.h"
#include "SyntheticDict.h"
#include "SyntheticOrva41.h"
#include "SyntheticVesk.h"
#include "libs/dict/DataDict.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;

// The goals.
constexpr double kMaxGrowth = 1.25;        // per item, large size over small
constexpr double kMaxPeakOverFile = 8;     // conversions: peak over the tool's floor, over the larger file
constexpr double kOpenOverMd5 = 0.5;       // Open's MB/s over md5sum's on the same file
constexpr double kInspectOverMd5 = 0.25;   // inspect's MB/s over md5sum's

// The sizes.
constexpr int kDictSmall = 10'000, kDictLarge = 200'000;
constexpr int kVeskSectionsSmall = 20, kVeskSectionsLarge = 100;  // 10,000 and 50,000 variables
constexpr int kItemsPerFolderFile = 100;
constexpr int kFolderFilesSmall = 50, kFolderFilesLarge = 1000;

// One size of a figure.
struct Sample {
  long count = 0;           // items, variables or files
  double seconds = -1;      // the best run; < 0 when it failed
  double peakMB = -1;       // the largest peak of a child process (MB of 2^20 bytes, as ru_maxrss)
  double fileBytes = 0;     // the file read, for MB/s
  double md5Seconds = -1;   // md5sum of that file; < 0 when the figure has no MB/s
  double largerFileBytes = 0;  // the larger of input and output, for peak memory
  double floorMB = 0;          // the tool's peak when it does nothing, which no conversion can go below

  bool ok() const { return seconds > 0 && (fileBytes == 0 || md5Seconds > 0); }
  double perCount(double unitsPerSecond) const { return seconds / count * unitsPerSecond; }
  double mbPerSecond() const { return fileBytes / 1e6 / seconds; }
  double md5Ratio() const { return md5Seconds / seconds; }  // same bytes, so the ratio of MB/s
  // What the conversion needs over the tool's own floor, over the larger file.
  double peakOverFile() const { return (peakMB - floorMB) * 1024 * 1024 / largerFileBytes; }
};

// One row of the table.
struct Row {
  std::string figure;
  std::string countUnit;          // "items", "variables", "files"
  std::string timeUnit;           // "ns/item", ...
  double unitsPerSecond = 1e9;    // to show the time per count in timeUnit
  std::vector<Sample> samples;    // small then large; a single one for one size
  double minMd5Ratio = 0;         // goal on MB/s; 0 when none
  bool peakGoal = false;
  std::string oneSizeReason;      // shown as growth when there is one sample
};

void Progress(const std::string& what) { std::fprintf(stderr, "%s ...\n", what.c_str()); }

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& piece : parts) text += (text.empty() ? "" : separator) + piece;
  return text;
}

// ---- Files -------------------------------------------------------------------------------

// A fresh folder for the run's files, removed at the end.
struct Workspace {
  fs::path folder = fs::path(BenchDir()) / ("travo-summary-" + std::to_string(getpid()));
  Workspace() { fs::create_directories(folder); }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string operator/(const std::string& name) const { return (folder / name).string(); }
  // Where the programs' messages go: the progress on stderr stays readable.
  std::string log() const { return (folder / "messages.log").string(); }
};

double FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<double>(size);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

// Makes a file in a forked child (what it takes to build stays out of this process).
template <typename Make>
void MakeFile(const std::string& path, Make make) {
  if (!RunInFork([&] { return make(path); }).value_or(false)) throw std::runtime_error("cannot write " + path);
}

bool SaveSyntheticDcf(const std::string& path, int items) { return MakeSynthetic(items).Save(path); }

void MakeFolderOfOrva41(const std::string& folder, int files) {
  fs::create_directories(folder);
  MakeFile(folder, [files](const std::string& dir) {
    const std::string text = SyntheticOrva41Dictionary(kItemsPerFolderFile);
    bool ok = true;
    for (int i = 0; i < files; ++i) ok = ok && WriteBytes(dir + "/f" + std::to_string(10000 + i) + ".ddw", text);
    return ok;
  });
}

// ---- Measurements ------------------------------------------------------------------------

void ShowFailure(const Workspace& ws, const std::vector<std::string>& args) {
  std::fprintf(stderr, "  failed: %s\n", Join(args, " ").c_str());
  std::ifstream log(ws.log());
  std::string line;
  while (std::getline(log, line)) std::fprintf(stderr, "  | %s\n", line.c_str());
}

// The best of kRuns runs of a program in a child process and its largest peak memory.
Sample RunTool(const Workspace& ws, const std::vector<std::string>& args, long count) {
  Sample sample;
  sample.count = count;
  for (int run = 0; run < kRuns; ++run) {
    const ChildRun child = RunChild(args, ws.log());
    if (child.seconds < 0) {
      ShowFailure(ws, args);
      return Sample{.count = count};
    }
    if (sample.seconds < 0 || child.seconds < sample.seconds) sample.seconds = child.seconds;
    sample.peakMB = std::max(sample.peakMB, child.peakMB);
  }
  return sample;
}

double Md5Seconds(const Workspace& ws, const std::string& path) { return RunTool(ws, {"md5sum", path}, 1).seconds; }

// A tool's run that reads one file, with md5sum of that file beside it.
Sample RunToolReading(const Workspace& ws, const std::vector<std::string>& args, long count,
                      const std::string& file) {
  Sample sample = RunTool(ws, args, count);
  sample.fileBytes = FileBytes(file);
  sample.md5Seconds = Md5Seconds(ws, file);
  return sample;
}

// A conversion as the user runs it; outputs are every file it writes.
Sample RunConversion(const Workspace& ws, const std::vector<std::string>& options, const std::string& input,
                     const std::vector<std::string>& outputs, long count) {
  std::vector<std::string> args = {TRAVO_CLI_PATH, "convert", "--yes", "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(input);
  args.push_back(outputs.front());
  Sample sample = RunTool(ws, args, count);
  double outputBytes = 0;
  for (const std::string& output : outputs) outputBytes += FileBytes(output);
  sample.largerFileBytes = std::max(FileBytes(input), outputBytes);
  return sample;
}

// Best times of the in-process figures on one .dcf, in seconds.
struct InProcessTimes {
  double open = -1, dcfToText = -1, save = -1;
};

template <typename Work>
double BestOf(Work work) {
  double best = -1;
  for (int run = 0; run < kRuns; ++run) {
    const double seconds = work();
    if (seconds < 0) return -1;
    if (best < 0 || seconds < best) best = seconds;
  }
  return best;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeOpen(const std::string& path) {
  auto dict = std::make_unique<CDataDict>();
  const auto start = std::chrono::steady_clock::now();
  const bool opened = dict->Open(path);
  const double seconds = SecondsSince(start);
  dict.reset();  // the delete is left out of the time
  return opened ? seconds : -1;
}

double TimeDcfToText(const CDataDict& dict) {
  const auto start = std::chrono::steady_clock::now();
  const std::string text = DcfToText(dict);
  const double seconds = SecondsSince(start);
  return text.empty() ? -1 : seconds;
}

double TimeSave(CDataDict& dict, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const bool saved = dict.Save(path);
  return saved ? SecondsSince(start) : -1;
}

// Open, DcfToText and Save of the file in a forked child. DcfToText and Save work on the
// dictionary read from the file: read, it is laid out the same way at every size, where one
// built with temporaries is laid out by the churn of the heap.
InProcessTimes MeasureInProcess(const std::string& path, const std::string& savePath) {
  const auto times = RunInFork([&] {
    // Freed memory stays in the heap for the next run, at every size: without this a block
    // over 32 MB comes fresh from the system each time and its page faults, not the code,
    // would make the large size's figure.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    InProcessTimes t;
    t.open = BestOf([&] { return TimeOpen(path); });
    CDataDict dict;
    if (!dict.Open(path)) return t;
    t.dcfToText = BestOf([&] { return TimeDcfToText(dict); });
    t.save = BestOf([&] { return TimeSave(dict, savePath); });
    return t;
  });
  fs::remove(savePath);
  return times.value_or(InProcessTimes{});
}

// The peak memory of the tool that does nothing (--version): the floor of every conversion's.
double ToolFloorMB(const Workspace& ws) { return RunTool(ws, {TRAVO_CLI_PATH, "--version"}, 1).peakMB; }

// ---- The rows ----------------------------------------------------------------------------

std::vector<Row> DictionaryRows(const Workspace& ws) {
  Row text{"`DcfToText` of a `.dcf` (in-process)", "items", "ns/item"};
  Row open{"`Open` of a `.dcf` (in-process)", "items", "ns/item"};
  open.minMd5Ratio = kOpenOverMd5;
  Row save{"`Save` of a `.dcf` (in-process, synced to disk)", "items", "ns/item"};
  for (int items : {kDictSmall, kDictLarge}) {
    Progress("Open, DcfToText and Save at " + std::to_string(items) + " items");
    const std::string dcf = ws / ("dict-" + std::to_string(items) + ".dcf");
    const InProcessTimes times = MeasureInProcess(dcf, ws / "saved.dcf");
    text.samples.push_back({.count = items, .seconds = times.dcfToText});
    save.samples.push_back({.count = items, .seconds = times.save});
    open.samples.push_back(
        {.count = items, .seconds = times.open, .fileBytes = FileBytes(dcf), .md5Seconds = Md5Seconds(ws, dcf)});
  }
  return {text, open, save};
}

Row ConversionRow(std::string figure, std::string countUnit, std::string timeUnit) {
  Row row{std::move(figure), std::move(countUnit), std::move(timeUnit), 1e6};
  row.peakGoal = true;
  return row;
}

std::vector<Row> Orva31Rows(const Workspace& ws) {
  const std::string dcf = ws / "largest.dcf", dd = ws / "largest.dd", back = ws / "largest-back.dcf";
  MakeFile(dcf, [](const std::string& path) { return LargestOrva31Dictionary().Save(path); });
  const std::string oneSize = "one size (the format holds at most 1000 items)";
  Row toDd = ConversionRow("convert kind 2: `.dcf` to ORVA 3.1 `.dd`", "items", "us/item");
  toDd.oneSizeReason = oneSize;
  Progress("kind 2 at 1000 items");
  toDd.samples.push_back(RunConversion(ws, {}, dcf, {dd}, largestorva31::kItems));
  Row fromDd = ConversionRow("convert kind 0: ORVA 3.1 `.dd` to `.dcf`", "items", "us/item");
  fromDd.oneSizeReason = oneSize;
  Progress("kind 0 at 1000 items");
  fromDd.samples.push_back(RunConversion(ws, {}, dd, {back}, largestorva31::kItems));
  return {fromDd, toDd};
}

Row Orva41Row(const Workspace& ws) {
  Row row = ConversionRow("convert kind 1: ORVA 4.1 `.ddw` to `.dcf`", "items", "us/item");
  for (int items : {kDictSmall, kDictLarge}) {
    const std::string ddw = ws / ("orva41-" + std::to_string(items) + ".ddw");
    MakeFile(ddw, [items](const std::string& path) { return WriteBytes(path, SyntheticOrva41Dictionary(items)); });
    Progress("kind 1 at " + std::to_string(items) + " items");
    row.samples.push_back(RunConversion(ws, {}, ddw, {ws / "orva41-out.dcf"}, items));
    fs::remove(ddw);
  }
  return row;
}

std::vector<Row> VeskRows(const Workspace& ws) {
  Row dcf = ConversionRow("convert kind 3: VESK `.dic` to `.dcf`", "variables", "us/variable");
  Row forms = ConversionRow("convert kind 4: VESK `.dic` to `.fmf` and its `.dcf`", "variables", "us/variable");
  for (int sections : {kVeskSectionsSmall, kVeskSectionsLarge}) {
    const long vars = static_cast<long>(sections) * kVeskVarsPerSection;
    const std::string dic = ws / ("VESK" + std::to_string(sections) + ".DIC");
    MakeFile(dic, [sections](const std::string& path) { return WriteBytes(path, SyntheticVeskBytes(sections)); });
    Progress("kind 3 at " + std::to_string(vars) + " variables");
    dcf.samples.push_back(RunConversion(ws, {}, dic, {ws / "vesk-out.dcf"}, vars));
    Progress("kind 4 at " + std::to_string(vars) + " variables");
    forms.samples.push_back(
        RunConversion(ws, {"--kind", "vesk-forms"}, dic, {ws / "vesk-forms.fmf", ws / "vesk-forms.dcf"}, vars));
  }
  return {dcf, forms};
}

std::vector<Row> InspectAndCompareRows(const Workspace& ws) {
  Row inspect{"`inspect` of a `.dcf`", "items", "ns/item"};
  inspect.minMd5Ratio = kInspectOverMd5;
  Row compare{"`compare` of two equal `.dcf` files", "items", "ns/item"};
  for (int items : {kDictSmall, kDictLarge}) {
    const std::string dcf = ws / ("dict-" + std::to_string(items) + ".dcf");
    const std::string copy = ws / ("copy-" + std::to_string(items) + ".dcf");
    fs::copy_file(dcf, copy, fs::copy_options::overwrite_existing);
    Progress("inspect at " + std::to_string(items) + " items");
    inspect.samples.push_back(RunToolReading(ws, {TRAVO_CLI_PATH, "inspect", dcf}, items, dcf));
    Progress("compare at " + std::to_string(items) + " items");
    compare.samples.push_back(RunTool(ws, {TRAVO_CLI_PATH, "compare", dcf, copy}, items));
    fs::remove(copy);
  }
  return {inspect, compare};
}

Row FolderRow(const Workspace& ws) {
  Row row{"convert `-o OUTDIR` of " + std::to_string(kItemsPerFolderFile) + "-item `.ddw` files", "files",
          "ms/file", 1e3};
  for (int files : {kFolderFilesSmall, kFolderFilesLarge}) {
    const std::string in = ws / ("folder-" + std::to_string(files)), out = in + "-out";
    MakeFolderOfOrva41(in, files);
    Progress("convert -o of " + std::to_string(files) + " files");
    row.samples.push_back(RunTool(ws, {TRAVO_CLI_PATH, "convert", "--yes", "--quiet", "-o", out, in}, files));
    fs::remove_all(in);
    fs::remove_all(out);
  }
  return row;
}

// ---- The table ---------------------------------------------------------------------------

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant figures or so, without exponents.
std::string Number(double value) {
  return Format(value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
}

std::string WithThousands(long value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

bool AllOk(const Row& row) {
  return std::all_of(row.samples.begin(), row.samples.end(), [](const Sample& s) { return s.ok(); });
}

bool HasGrowth(const Row& row) { return row.samples.size() == 2; }

double Growth(const Row& row) {
  return row.samples[1].perCount(row.unitsPerSecond) / row.samples[0].perCount(row.unitsPerSecond);
}

double WorstMd5Ratio(const Row& row) {
  double worst = row.samples.front().md5Ratio();
  for (const Sample& s : row.samples) worst = std::min(worst, s.md5Ratio());
  return worst;
}

double WorstPeakOverFile(const Row& row) {
  double worst = 0;
  for (const Sample& s : row.samples) worst = std::max(worst, s.peakOverFile());
  return worst;
}

std::string GrowthGoal() { return "growth ≤ " + Format("%.2fx", kMaxGrowth); }
std::string Md5Goal(const Row& row) { return "MB/s ≥ " + Format("%.2gx", row.minMd5Ratio) + " md5sum"; }
std::string PeakGoal() { return "peak ≤ " + Format("%.0fx", kMaxPeakOverFile) + " file"; }

// A goal a row misses: what it reached and the goal.
struct Miss {
  std::string reached;  // "growth 1.40x"
  std::string goal;     // "growth ≤ 1.25x"
};

std::vector<Miss> Misses(const Row& row) {
  if (!AllOk(row)) return {{"a run failed", "every run succeeds"}};
  std::vector<Miss> misses;
  if (HasGrowth(row) && Growth(row) > kMaxGrowth) misses.push_back({"growth " + Format("%.2fx", Growth(row)), GrowthGoal()});
  if (row.minMd5Ratio > 0 && WorstMd5Ratio(row) < row.minMd5Ratio)
    misses.push_back({"MB/s " + Format("%.2fx", WorstMd5Ratio(row)) + " md5sum", Md5Goal(row)});
  if (row.peakGoal && WorstPeakOverFile(row) > kMaxPeakOverFile)
    misses.push_back({"peak " + Format("%.1fx", WorstPeakOverFile(row)) + " file", PeakGoal()});
  return misses;
}

std::string Goals(const Row& row) {
  std::vector<std::string> goals;
  if (HasGrowth(row)) goals.push_back(GrowthGoal());
  if (row.minMd5Ratio > 0) goals.push_back(Md5Goal(row));
  if (row.peakGoal) goals.push_back(PeakGoal());
  return Join(goals, "; ");
}

std::string SizeCell(const Row& row, size_t index) {
  return index < row.samples.size() ? WithThousands(row.samples[index].count) + " " + row.countUnit : "-";
}

std::string PerCountCell(const Row& row, size_t index) {
  if (index >= row.samples.size()) return "-";
  const Sample& s = row.samples[index];
  return s.ok() ? Number(s.perCount(row.unitsPerSecond)) + " " + row.timeUnit : "failed";
}

std::string GrowthCell(const Row& row) {
  if (!HasGrowth(row)) return row.oneSizeReason;
  return AllOk(row) ? Format("%.2fx", Growth(row)) : "-";
}

// "small / large" of one figure of each sample, or empty when the row has none.
template <typename Show>
std::string PerSampleCell(const Row& row, bool applies, Show show) {
  if (!applies) return "";
  std::vector<std::string> parts;
  for (const Sample& s : row.samples) parts.push_back(s.ok() ? show(s) : "-");
  return Join(parts, " / ");
}

std::string ThroughputCell(const Row& row) {
  return PerSampleCell(row, row.minMd5Ratio > 0, [](const Sample& s) {
    return Number(s.mbPerSecond()) + " MB/s (" + Format("%.2fx", s.md5Ratio()) + " md5sum)";
  });
}

std::string PeakCell(const Row& row) {
  return PerSampleCell(row, row.peakGoal, [](const Sample& s) {
    return Number(s.peakMB) + " MB, " + Number(s.peakMB - s.floorMB) + " over the floor (" +
           Format("%.1fx", s.peakOverFile()) + " file)";
  });
}

std::string MetCell(const Row& row) {
  std::vector<std::string> reached;
  for (const Miss& miss : Misses(row)) reached.push_back(miss.reached);
  return reached.empty() ? "yes" : "NO: " + Join(reached, ", ");
}

// What nproc prints: the processors this process may run on.
int ProcessorCount() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
  return text;
}

void PrintTable(const std::vector<Row>& rows, double toolFloorMB) {
  std::printf("# Performance summary\n\n");
  std::printf("Machine: %d processors (nproc), %s. Date: %s.\n", ProcessorCount(), CpuModel().c_str(),
              Now().c_str());
  std::printf("Every time is the best of %d runs; every peak the largest of them. \"file\" is the larger of the\n"
              "conversion's input and output; \"x md5sum\" compares MB/s with md5sum's on the same file.\n"
              "The tool's peak when it does nothing (`--version`: its code and libraries, Qt's among them) is\n"
              "%s MB, the floor of every peak below; a conversion's goal is on what it needs over that floor.\n"
              "The in-process figures run on a warm heap (freed memory is kept for the next run), so they\n"
              "show the code's own work; the tool's figures include the first touch of every page.\n\n",
              kRuns, Number(toolFloorMB).c_str());
  std::printf("| Figure | small size | large size | per item small | per item large | growth | MB/s, small / large "
              "| peak, small / large | Goal | Met |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), SizeCell(row, 0).c_str(),
                SizeCell(row, 1).c_str(), PerCountCell(row, 0).c_str(), PerCountCell(row, 1).c_str(),
                GrowthCell(row).c_str(), ThroughputCell(row).c_str(), PeakCell(row).c_str(), Goals(row).c_str(),
                MetCell(row).c_str());
  }
  std::printf("\n");
  bool allMet = true;
  for (const Row& row : rows) {
    std::vector<std::string> misses;
    for (const Miss& miss : Misses(row)) misses.push_back(miss.reached + " (goal: " + miss.goal + ")");
    if (misses.empty()) continue;
    if (allMet) std::printf("Not met:\n\n");
    allMet = false;
    std::printf("- %s: %s\n", row.figure.c_str(), Join(misses, "; ").c_str());
  }
  if (allMet)
    std::printf("Every goal is met.\n");
  else
    std::printf("\nThe measured cause of each: docs/performance.md.\n");
}

std::vector<Row> MeasureAll(const Workspace& ws) {
  for (int items : {kDictSmall, kDictLarge}) {
    Progress("writing the synthetic .dcf of " + std::to_string(items) + " items");
    MakeFile(ws / ("dict-" + std::to_string(items) + ".dcf"),
             [items](const std::string& path) { return SaveSyntheticDcf(path, items); });
  }
  std::vector<Row> rows = DictionaryRows(ws);
  std::vector<Row> orva31 = Orva31Rows(ws);  // kind 0, then kind 2
  rows.push_back(std::move(orva31[0]));
  rows.push_back(Orva41Row(ws));
  rows.push_back(std::move(orva31[1]));
  for (Row& row : VeskRows(ws)) rows.push_back(std::move(row));
  for (Row& row : InspectAndCompareRows(ws)) rows.push_back(std::move(row));
  rows.push_back(FolderRow(ws));
  return rows;
}

}  // namespace

int main() {
  try {
    const Workspace ws;
    const auto start = std::chrono::steady_clock::now();
    const double toolFloorMB = ToolFloorMB(ws);
    std::vector<Row> rows = MeasureAll(ws);
    for (Row& row : rows) {
      for (Sample& sample : row.samples) sample.floorMB = toolFloorMB;
    }
    std::fprintf(stderr, "measured in %.0f s\n", SecondsSince(start));
    PrintTable(rows, toolFloorMB);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "summary_bench: %s\n", error.what());
    return 1;
  }
}
