#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "app/Form1.h"
#include "picture/Open.h"
#include "support/TestProgram.h"

namespace zolvik::test {

// A started program (Form1 loaded, StartDir a folder of its own) with a
// folder for picture files, for the open, save and zoom-view tests.
struct PictureFiles {
    TestProgram t;
    QTemporaryDir files;
    QString startDir;

    PictureFiles() {
        startDir = files.path() + QStringLiteral("/start");
        QDir().mkpath(startDir);
        t.p().workingDir = startDir;
        Form1_Load(t.p());
    }
    Program& p() { return t.p(); }

    // A fixture of tests/data copied into the picture folder under `name`.
    QString picture(const QString& fixture, const QString& name) const {
        const QString path = files.path() + QLatin1Char('/') + name;
        QFile::remove(path);
        QFile::copy(QStringLiteral(ZOLVIK_TEST_DATA "/") + fixture, path);
        return path;
    }
    QString path(const QString& name) const { return files.path() + QLatin1Char('/') + name; }
    // "percors.dat": in the per-user data folder, beside "valori.tip".
    QString pathFile() { return t.p().paths.dataFolder() + QStringLiteral("/percors.dat"); }

    // "&Apri" with the dialog answering `choice` (nullopt = Cancel) after
    // the given answers to the save question.
    void open(std::optional<QString> choice, std::initializer_list<MsgAnswer> answers = {}) {
        for (MsgAnswer a : answers) t.ui.messageAnswers.push_back(a);
        t.ui.dialogAnswers.push_back(std::move(choice));
        Apri_Click(t.p(), 2);
    }
};

}  // namespace zolvik::test
