#include "viewmodels/MainRadioViewModel.h"

void MainRadioViewModel::BuildMenus() {}

void MainRadioViewModel::AddVirtualReceiver() {}

void MainRadioViewModel::OpenServerListDialog() {}

void MainRadioViewModel::OpenAboutDialog() {}

void MainRadioViewModel::OpenGlobalSettingsDialog() {}

void MainRadioViewModel::OnCloseClick() {}

void MainRadioViewModel::ModuleMenu(const QString&) {}
