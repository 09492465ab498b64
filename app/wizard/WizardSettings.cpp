/*
 * Reads and writes single string values in the "Settings" group of a per-user INI file named by
 * organization and application, opening a new QSettings for each call. The store adapts this to
 * the logic's std::string interface, converting through UTF-8 both ways.
 */
#include "app/wizard/WizardSettings.h"

#include <QSettings>

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CWizardSettings::CWizardSettings(QString organization, QString application)
    : m_sOrganization(std::move(organization)), m_sApplication(std::move(application)) {}

QString CWizardSettings::GetString(const QString& key, const QString& defaultValue) const {
  // A fresh QSettings for each call, so a read sees whatever the last write synced to the file.
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_sOrganization, m_sApplication);
  settings.beginGroup(kSettingsSection);
  return settings.value(key, defaultValue).toString();
}

void CWizardSettings::WriteString(const QString& key, const QString& value) const {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_sOrganization, m_sApplication);
  settings.beginGroup(kSettingsSection);
  settings.setValue(key, value);
  settings.endGroup();
  settings.sync();
}

std::string CWizardSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  // Key and default go in as UTF-8, and toStdString gives the value back as UTF-8.
  return m_settings.GetString(FromUtf8(key), FromUtf8(defaultValue)).toStdString();
}

void CWizardSettingsStore::WriteString(const std::string& key, const std::string& value) {
  m_settings.WriteString(FromUtf8(key), FromUtf8(value));
}
