// The faults only Windows has, and the Windows forms of those the Linux fault suite makes
// with signals and permissions: the tool ended by TerminateProcess while it converts, an
// output marked read-only, and an output another program holds open without delete sharing
// (as a spreadsheet holds a CSV file). After each the output is the previous file byte for
// byte or a whole new one, a failure exits 1 naming the file in one line, and no part of an
// output is left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Files.h"
#include "OrvaText.h"
#include "RecordingHost.h"

namespace fs = std::filesystem;

namespace {

const std::string kPrevious = "the previous output, which must survive\n";

std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The tool as a Windows path: the build gives it in the Linux form (/work/...), which wine
// shows as drive Z:.
std::wstring ToolPath() {
  std::wstring path = Wide(TRAVO_CLI_PATH);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path.rfind(L"\\", 0) == 0 ? L"Z:" + path : path;
}

std::wstring CommandLine(const std::vector<std::string>& args) {
  std::wstring line = L"\"" + ToolPath() + L"\"";
  for (const std::string& arg : args) line += L" \"" + Wide(arg) + L"\"";
  return line;
}

HANDLE InheritableFile(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct ToolRun {
  DWORD status = 0;
  std::string err;
};

// Starts the tool in folder with its standard streams in files, calls watch(process) until
// it returns false or the tool ends, and waits for the end.
template <typename Watch>
ToolRun RunTool(const TempDir& folder, const std::vector<std::string>& args, Watch watch) {
  const fs::path errPath = folder.path() / ".stderr";
  HANDLE in = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = InheritableFile(folder.path() / ".stdout", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring line = CommandLine(args);
  const std::wstring cwd = folder.path().wstring();
  ToolRun run;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start the tool: error " << GetLastError();
  } else {
    while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT && watch(process.hProcess)) {
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  run.err = ReadTextFile(errPath.string());
  return run;
}

ToolRun RunTool(const TempDir& folder, const std::vector<std::string>& args) {
  return RunTool(folder, args, [](HANDLE) { return true; });
}

// The files in folder but the ones named.
std::vector<fs::path> OthersIn(const fs::path& folder, const std::vector<std::string>& known) {
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(entry.path());
  }
  return others;
}

class WindowsFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Input(), OrvaText(3, 300));
    ASSERT_EQ(RunTool(dir, {"convert", "--quiet", Input(), Clean()}).status, 0u);
    fs::create_directories(OutputFolder());
    WriteFile(Output(), kPrevious);
  }
  std::string Input() const { return dir.file("survey.ddw"); }
  std::string Clean() const { return dir.file("clean.dcf"); }
  std::string OutputFolder() const { return dir.file("out"); }
  std::string Output() const { return dir.file("out/survey.dcf"); }
  std::vector<std::string> Convert() const { return {"convert", "--yes", "--quiet", Input(), Output()}; }

  // A refused replacement: status 1, a last line (after the question to replace, answered
  // by --yes) naming the output, the previous file whole, nothing else left in its folder.
  void ExpectRefused(const ToolRun& run, const char* why) const {
    EXPECT_EQ(run.status, 1u) << why << "\n" << run.err;
    std::string last = run.err.substr(0, run.err.find_last_not_of("\r\n") + 1);
    last = last.substr(last.find_last_of('\n') + 1);
    EXPECT_NE(last.find("survey.dcf"), std::string::npos) << "the last line names the output:\n" << run.err;
    EXPECT_EQ(ReadTextFile(Output()), kPrevious) << why;
    EXPECT_TRUE(OthersIn(OutputFolder(), {"survey.dcf"}).empty()) << "a temporary file is left";
  }

  TempDir dir;
};

TEST_F(WindowsFaults, AnOutputHeldOpenWithoutDeleteSharingIsKeptWhole) {
  HANDLE held = CreateFileW(fs::path(Output()).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ToolRun run = RunTool(dir, Convert());
  CloseHandle(held);
  ExpectRefused(run, "held open by another program");
}

TEST_F(WindowsFaults, AReadOnlyOutputIsKeptWhole) {
  const std::wstring output = fs::path(Output()).wstring();
  ASSERT_TRUE(SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY));
  const ToolRun run = RunTool(dir, Convert());
  SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  ExpectRefused(run, "read-only");
}

// TerminateProcess at moments spread over a conversion: as soon as it starts, and when the
// first new file shows in the output's folder (the writer's temporary file); the moment is
// a state the test waits for, never a time. Afterwards the output is the previous file or
// the whole new one, and anything left beside it is a whole output, never a part of one.
TEST_F(WindowsFaults, TerminatedWhileConvertingLeavesNoPartOfAnOutput) {
  const std::string clean = ReadTextFile(Clean());
  for (const bool waitForTheWriter : {false, true}) {
    SCOPED_TRACE(waitForTheWriter ? "terminated once it writes" : "terminated at once");
    const ToolRun run = RunTool(dir, Convert(), [&](HANDLE process) {
      if (waitForTheWriter && OthersIn(OutputFolder(), {"survey.dcf"}).empty()) return true;
      TerminateProcess(process, 9);
      return false;
    });
    const std::string output = ReadTextFile(Output());
    EXPECT_TRUE(output == kPrevious || output == clean) << "the output is a part of one (status " << run.status << ")";
    for (const fs::path& left : OthersIn(OutputFolder(), {"survey.dcf"})) {
      EXPECT_EQ(ReadTextFile(left.string()), clean) << left << " is a part of an output, left by the kill";
      fs::remove(left);
    }
    WriteFile(Output(), kPrevious);
  }
}

}  // namespace
