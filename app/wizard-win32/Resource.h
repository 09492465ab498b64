#pragma once
// The ids of the Windows wizard's own resources beyond the pages (whose ids and controls
// app/wizardlogic/WizardLayout.h gives, and the resource script repeats as numbers): the
// progress window. Read by the resource script and the C++ code.
#define IDD_PROGRESS 200
#define IDC_PROGRESS_STATUS 1100
#define IDC_PROGRESS_BAR 1101
