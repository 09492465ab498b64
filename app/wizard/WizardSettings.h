#pragma once
// The wizard's remembered choices: section "Settings" of the per-user settings of the
// organization and application given (an INI file under the user's config folder).
// Each write is flushed at once, so a value survives a run that ends right after it.
#include <QString>

#include "app/wizardlogic/WizardSettingsStore.h"

class CWizardSettings {
 public:
  // The organization is a parameter so that tests can keep away from the user's own.
  CWizardSettings(QString organization, QString application);

  QString GetString(const QString& key, const QString& defaultValue = QString()) const;
  void WriteString(const QString& key, const QString& value) const;

  const QString& organization() const { return m_sOrganization; }
  const QString& application() const { return m_sApplication; }

 private:
  QString m_sOrganization;
  QString m_sApplication;
};

// The same settings as the wizard's logic sees them.
class CWizardSettingsStore final : public IWizardSettings {
 public:
  explicit CWizardSettingsStore(const CWizardSettings& settings) : m_settings(settings) {}
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
  void WriteString(const std::string& key, const std::string& value) override;

 private:
  const CWizardSettings& m_settings;
};
