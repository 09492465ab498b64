#pragma once
// Where the wizard remembers its choices between runs: section "Settings" of the per-user
// settings of the organization "Quorvane" and the application title. Each face brings its
// own store (Qt's settings file, the Windows registry); the logic sees only this.
#include <map>
#include <string>

inline constexpr const char* kDefaultOrganization = "Quorvane";
inline constexpr const char* kSettingsSection = "Settings";

// The keys the pages use.
inline constexpr const char* kKeyFromTo = "FromTo";          // "ORVA" or "VESK"
inline constexpr const char* kKeyFromFolder = "From Folder";  // folder of the last input
inline constexpr const char* kKeyToFolder = "To Folder";      // folder of the last output

// String values by key, UTF-8. A write is kept at once, so that a value survives a run that
// ends right after it.
class IWizardSettings {
 public:
  virtual ~IWizardSettings() = default;
  // The value of key, or defaultValue when none is stored (or it cannot be read).
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
  virtual void WriteString(const std::string& key, const std::string& value) = 0;
};

// A store that forgets at the end of the run: for tests, and for a run with no store.
class CMemoryWizardSettings : public IWizardSettings {
 public:
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override {
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
  }
  void WriteString(const std::string& key, const std::string& value) override { m_values[key] = value; }

  const std::map<std::string, std::string>& Values() const { return m_values; }

 private:
  std::map<std::string, std::string> m_values;
};
