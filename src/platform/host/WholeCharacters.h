#pragma once

class QLineEdit;
class QWidget;

// A line edit's length limit counts UTF-16 units, so Qt cuts a character
// outside the BMP (𠀀, emoji) in half at the limit and keeps the broken half,
// which no database stores. With this the edit refuses such a character
// whole instead, as it refuses any other character beyond its limit.
void keepCharactersWhole(QLineEdit *edit);
// The same for every line edit of a window, those of combo boxes included.
void keepCharactersWhole(QWidget *window);
