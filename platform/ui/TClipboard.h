#pragma once

#include <QString>

// The system clipboard, as plain text.
class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString& text);
};

TClipboard& Clipboard();
