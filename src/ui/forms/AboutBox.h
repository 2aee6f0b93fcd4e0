#pragma once
// The about box: the program's logo, name and version with its build width, links to the
// product's web page and support address (those the build was given), and the rights notice.
#include "ui/AboutText.h"

#include <QDialog>
#include <QWidget>

#include <string_view>

class QLabel;
class QPushButton;

namespace zelvo {
class LanguageStores;

// Hands a project address to the system's opener when its scheme is one to trust (web, mail);
// False for an empty or other address.
bool OpenProjectAddress(std::u16string_view address);
} // namespace zelvo

// The product name drawn raised: its far, near and other shadows under the text.
class TEmbossedLabel final : public QWidget {
    Q_OBJECT
public:
    TEmbossedLabel(const QString& text, QWidget* parent);
    void SetColors(const zelvo::EmbossColors& colors);
    const zelvo::EmbossColors& Colors() const { return FColors; }
    QString Text() const { return FText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FText;
    zelvo::EmbossColors FColors{};
};

class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    // LogoFile: the logo image (SVG); none shown when it cannot be read.
    TAboutBox(const zelvo::LanguageStores& language, const QString& LogoFile, QWidget* owner);

    QWidget* scPanel1 = nullptr;
    QLabel* scGPImage1 = nullptr;
    TEmbossedLabel* ElLabel1 = nullptr;
    QLabel* Version = nullptr;
    QWidget* ElPanel1 = nullptr;
    QLabel* ElURLLabel2 = nullptr; // the web page; hidden without one
    QLabel* ElURLLabel3 = nullptr; // the support mail; hidden without one
    QPushButton* BitBtn1 = nullptr;
};
