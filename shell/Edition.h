#pragma once

// One edition's row of the editions settings file: what the deployment decides per edition key.

#include "shell/ColorValue.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zuk {

enum class LoginLogo
{
    None,    // no logo
    BuiltIn, // one of the built-in logo pictures, named by Edition::builtInLogo
    Own,     // the edition's own logo (cxImage1)
    Generic, // the generic logo (GenericImage), which key + ".jpg" in the working folder replaces
};

// How the client reaches the edition's database.
struct ConnectionSettings
{
    QString server;
    // Editions that choose their server by network: the LAN server when the local address
    // contains the office prefix, else the public server. Empty lanServer: one server.
    QString lanServer;
    QString publicServer;
    QString officePrefix;
    QString database;
    QString user;
    QString password;                // as stored
    bool passwordEnciphered = false; // deciphered with the cipher key before use
    int port = 3306;
    bool tls = false;
    QString tlsCaFile; // empty: the system's certificate authorities
    // Taken with the "DEBUG" switch in the edition that has them (the password as stored, or
    // deciphered like the other one).
    QString debugServer;
    QString debugUser;
    QString debugPassword;
    bool debugPasswordEnciphered = false;

    bool choosesServerByNetwork() const { return !lanServer.isEmpty(); }
};

struct Edition
{
    QString key;
    bool hasRow = false; // the settings file has a section for this key

    std::optional<QString> title; // title label; "Kolvan Shop" when not given
    std::optional<int> titleFontSize;
    std::optional<QString> shopFont;

    // The 13 look colours a row may give; the others keep their defaults.
    std::optional<ColorValue> ColorGradientStart;
    std::optional<ColorValue> ColorGradientStop;
    std::optional<ColorValue> ColorSplash;
    std::optional<ColorValue> ColorStatusStart;
    std::optional<ColorValue> ColorStatusStop;
    std::optional<ColorValue> ColorWarningGradientStart;
    std::optional<ColorValue> ColorWarningGradientStop;
    std::optional<ColorValue> ColorButton;
    std::optional<ColorValue> ColorButtonHot;
    std::optional<ColorValue> ColorButtonText;
    std::optional<ColorValue> ColorButtonHotText;
    std::optional<ColorValue> ColorButtonBack;
    std::optional<ColorValue> ColorBack;
    // The five style colours.
    std::optional<ColorValue> Header;
    std::optional<ColorValue> BackGround;
    std::optional<ColorValue> Odd;
    std::optional<ColorValue> Even;
    std::optional<ColorValue> Selectie;

    LoginLogo loginLogo = LoginLogo::None;
    QString builtInLogo;
    std::optional<QString> loginTitle; // derived from the key when not given
    std::optional<int> loginTitleFontSize;

    ConnectionSettings connection; // the [defaults] connection where the row gives none
};

// Where the edition's automatic update comes from.
struct UpdateChannel
{
    QString controlFileUrl; // empty: no update host known
    QByteArray publicKey;   // Ed25519, 32 bytes; empty: no key, so nothing is run
};

} // namespace zuk
