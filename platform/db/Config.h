#pragma once

#include <QString>

namespace vdb {

// Site settings and secrets (database path, user, passwords) kept outside the
// source. A value is looked up in the environment variable MIXCORTE_<KEY>
// first, then in the INI file that configFilePath() names. Keys are upper
// case: SERVER_NAME, USER_NAME, PASSWORD, ROLE_PASSWORD.
//
// Values are never logged; the file is written readable by its owner only.

// $MIXCORTE_CONFIG when set, else <$XDG_CONFIG_HOME or ~/.config>/mixcorte/mixcorte.conf.
QString configFilePath();

// The value of `key`, or an empty text when neither the environment nor the
// file holds one.
QString configValue(const QString& key);

// The value of a key that is written into a connection parameter line
// ("NAME=VALUE"): SERVER_NAME, USER_NAME, PASSWORD. A line break in it would
// add a parameter line of its own, so such a value is refused with
// vdb::Exception; an absent value reads as an empty text.
QString configParameterValue(const QString& key);

// Stores `value` under `key` in the configuration file (creating the file and
// its folder when needed). The environment is not touched, so a variable set
// for the key still wins over the stored value. Raises vdb::Exception when
// the value holds a line break or the file cannot be written.
void setConfigValue(const QString& key, const QString& value);

// The configured ROLE_PASSWORD, checked to be of the form the server issues
// (upper-case letters and digits only), since a role is enabled by a
// statement that carries the password in its text. Raises vdb::Exception
// when it is missing or of another form.
QString configRolePassword();

} // namespace vdb
