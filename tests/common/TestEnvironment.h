#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory, laid out like the real one:
// data/main.mdb, set/, defzt/ (fresh copies of the databases the build made).
// It points AppInfo at itself and creates the data module (Dm1). With
// openAccountSet() an account set folder is made from defzt and 管理员 is
// signed in, so windows and data-module calls work at once.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    bool isValid() const { return m_valid; }
    QString programDir() const;
    // Creates data/<folder>/ from defzt (if missing), fills ZtInfo, connects
    // the account set and the template database, loads XtszInfo and signs in.
    bool openAccountSet(const QString &folder = QStringLiteral("test"),
                        const QString &name = QStringLiteral("测试账套"),
                        const QString &user = QStringLiteral("管理员"), const QString &password = QString());
    // Runs statements on the open account set directly (test set-up).
    void exec(const QString &sql);
    void exec(const QStringList &statements);
    // First column of the first row of a query on the open account set.
    QVariant scalar(const QString &sql);
    int count(const QString &table, const QString &where = QString());

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The folder of the built program (bin/, with defzt/ and data/main.mdb).
QString builtProgramDir();
