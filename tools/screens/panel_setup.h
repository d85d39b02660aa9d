#pragma once
// Points the panel client at the test panels the script started, so that pages
// show what the local panel serves: the deployment's local service addresses are
// moved to the given ports, and each entry starts from the panels' seeded state
// with the remote configuration of its dialect.

#include <vector>

#include <QString>

namespace qor::screens {

// Ports of the running test panels, in the order of the deployment's local services.
void useLocalPanels(const std::vector<quint16>& ports);
// Whether any test panel was named.
bool hasLocalPanels();
// Before the application starts: every panel back to its seeded state, the remote
// document of the given dialect ("v2board" or "ppanel") stored and named as the
// only remote-configuration source; the ppanel site asks for the image captcha at
// registration. False when a panel did not take it (the entry cannot be shown).
bool preparePanels(const QString& dialect);

}  // namespace qor::screens
