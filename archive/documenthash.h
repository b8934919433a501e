#pragma once

#include <QString>

// The SHA-256 of a document file's bytes in hexadecimal, as a session begun from the document
// names it; empty when the file cannot be read.
QString documentFileHash(const QString &path);
