#pragma once
// Configuration files as the application stores them: encrypted at rest
// (writeEncryptedConfigFile), or plain YAML written by hand.

#include <QByteArray>

namespace standin {

// The YAML inside a stored file: the stored form undone with the deployment's
// disk keys, else the bytes unchanged (plain YAML).
QByteArray storedConfigText(const QByteArray& bytes);

}  // namespace standin
