#pragma once

// The main menu as one table: every entry by its component name, with its caption, shortcut,
// design visibility and the separator after it. The main window makes its actions from it, and the
// rights and shortcuts reach them through these names.

#include <QKeySequence>
#include <QList>
#include <QString>

namespace zuk {

struct MainMenuEntry
{
    QString menu;    // the top-level menu's component name; empty for the top-level entry itself
    QString name;    // the entry's component name ("Exit1")
    QString caption; // exact
    QChar accessKey; // the letter of the caption underlined in the menu
    QKeySequence shortcut;
    bool hidden = false;         // invisible until a role shows it
    bool separatorAfter = false; // a separator line follows the entry
    bool separator = false;      // the entry is itself a separator (N4)
};

struct MainMenuHeading
{
    QString name;    // "Algemeen1"
    QString caption; // "General"
    QChar accessKey;
};

// The caption as a menu shows it: the access key's first occurrence marked with an ampersand.
QString withAccessKey(const QString& caption, QChar key);

// The four menus in order, and the one top-level entry after them ("Help (F1)").
const QList<MainMenuHeading>& mainMenuHeadings();
// Every entry in menu order; entries of the top level carry an empty menu.
const QList<MainMenuEntry>& mainMenuEntries();

} // namespace zuk
