/*
 * Collects a theme's name, author and description for export, or shows them with the modification
 * text for import, with FSaveTheme choosing the wording. The constructor builds a body and a
 * button strip, then lets txtNameChange set the state of OK. The dialog stores nothing itself: the
 * answers stay in its public fields, and exec() tells how it was closed.
 */
#include "ui/forms/ColorThemeForm.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TColorThemeForm::TColorThemeForm(const zelvo::LanguageStores& language, bool saveTheme,
                                 const QString& modifiedString, QWidget* owner)
    : QDialog(owner), FSaveTheme(saveTheme), FModifiedString(modifiedString)
{
    setObjectName(QStringLiteral("ColorThemeForm"));
    auto text = [&](std::u16string_view section, std::u16string_view key) {
        return Q(language.Text(section, key));
    };
    setWindowTitle(text(u"Misc", FSaveTheme ? u"306" : u"305"));

    // The body on the window's own background, the button strip on the buttons' face.
    auto shape = [this](const char* name, QPalette::ColorRole role) {
        auto* w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setAutoFillBackground(true);
        QPalette palette = w->palette();
        // The automatic fill uses the Window role, so the wanted role's colour is copied into it;
        // the child then paints that colour over its whole area.
        palette.setColor(QPalette::Window, palette.color(role));
        w->setPalette(palette);
        return w;
    };
    QWidget* body = shape("shpBody", QPalette::Base);
    QWidget* strip = shape("shpButtons", QPalette::Button);

    auto* intro = new QLabel(text(u"Misc", FSaveTheme ? u"308" : u"307"), body);
    intro->setObjectName(QStringLiteral("lblIntro"));
    txtName = new QLineEdit(body);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtAuthor = new QLineEdit(body);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    memoDesc = new QPlainTextEdit(body);
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    // Tab moves on to the next control instead of putting a tab character into the description.
    memoDesc->setTabChangesFocus(true);

    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(intro);
    if (!FSaveTheme) {
        auto* modified = new QLabel(text(u"Misc", u"316") + QStringLiteral("  ") + FModifiedString, body);
        modified->setObjectName(QStringLiteral("lblModified"));
        bodyLayout->addWidget(modified);
    }
    auto* fields = new QFormLayout();
    fields->addRow(text(u"Misc", u"315"), txtName);
    fields->addRow(text(u"Misc", u"309"), txtAuthor);
    fields->addRow(text(u"Misc", u"310"), memoDesc);
    bodyLayout->addLayout(fields);

    btnOk = new QPushButton(text(u"Buttons", u"100"), strip);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(text(u"Buttons", u"101"), strip);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(strip);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body, 1);
    layout->addWidget(strip);

    connect(txtName, &QLineEdit::textChanged, this, &TColorThemeForm::txtNameChange);
    // mrOk is 1, the same as QDialog::Accepted. Cancel gives 2, but Escape and the title bar's
    // close button go through reject() and give 0, so a caller should test for mrOk rather than
    // for mrCancel.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The name starts empty and no signal has fired yet, so this call turns OK off from the start.
    txtNameChange();
    resize(420, 300);
}

void TColorThemeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The name field is public and may have been disabled before showing; a disabled field cannot
    // take the focus.
    if (txtName->isEnabled())
        txtName->setFocus();
}

void TColorThemeForm::txtNameChange()
{
    btnOk->setEnabled(!txtName->text().isEmpty());
}
