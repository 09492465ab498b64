#pragma once
// The wizard's remembered choices in the registry: string values (REG_SZ) under
// HKEY_CURRENT_USER\Software\<organization>\<application title>\Settings.
#include <string>

#include "app/wizardlogic/WizardSettingsStore.h"

class CRegistrySettings final : public IWizardSettings {
 public:
  // The key of organization and application; created by the first write.
  CRegistrySettings(const std::string& organization, const std::string& application);

  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
  // Written at once; a value that cannot be written is not remembered, as nothing else
  // depends on it.
  void WriteString(const std::string& key, const std::string& value) override;

 private:
  std::wstring m_sKey;  // beneath HKEY_CURRENT_USER
};
