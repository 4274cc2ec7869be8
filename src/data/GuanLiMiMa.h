#pragma once

#include <QString>

// The management password of the account-set list is kept as a salted
// SHA-256 digest, "sha256$<salt hex>$<digest hex>", never in plain text.
// It is still compared exactly as typed.
QString hashGuanLiMiMa(const QString &password);
bool guanLiMiMaMatches(const QString &typed, const QString &stored);
