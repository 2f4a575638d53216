#pragma once

#include <QString>

#include "platform/SafeFile.h"

namespace zolvik {

// Where the program keeps its files.
//  - runFolder: a private folder (mode 0700) made at start-up, unique per
//    running program, under XDG_RUNTIME_DIR or the temp folder -- only
//    under one owned by the user (or by root with the sticky bit, as /tmp)
//    and not open to other users' writes; else the next candidate. It is
//    the working directory from the first open on ("elab.ser",
//    "elabor.tmp") and holds the history files temp.bml and temp2.bml.
//    Removed at shutdown with everything in it. While it lives, its file
//    "lock" is held locked (flock), which tells a later start that the
//    folder is still in use; run folders whose lock nobody holds were left
//    by processes that ended without cleaning up, and are removed when the
//    next run folder is made beside them (as a chore, see runChore: by the
//    time waitForChores returns).
//  - dataFolder: the per-user data folder, home of "valori.tip", created on
//    demand (never by zolvik-batch, see neverCreateDataFolder).
class Paths {
  public:
    // Makes a fresh run folder. dataFolder defaults to AppDataLocation.
    static Paths create(const QString& dataFolder = QString());
    Paths();
    ~Paths();
    Paths(Paths&&) noexcept;
    Paths& operator=(Paths&&) noexcept;

    bool isValid() const { return !runFolder_.isEmpty(); }
    // Why no run folder could be made: every candidate with its reason.
    const QString& problem() const { return problem_; }                // English
    const QString& problemItalian() const { return problemItalian_; }  // for a message box
    const QString& runFolder() const { return runFolder_; }
    QString runFile(const QString& name) const { return runFolder_ + QLatin1Char('/') + name; }
    QString backupFile() const { return runFile(QStringLiteral("temp.bml")); }
    QString redoFile() const { return runFile(QStringLiteral("temp2.bml")); }
    // The data folder, created when missing (unless neverCreateDataFolder);
    // "" when it cannot be made.
    QString dataFolder() const;
    QString valuesFile() const;  // dataFolder + "/valori.tip"
    // Reading only: the data folder is used when it exists, never made.
    void neverCreateDataFolder() { createData_ = false; }
    // Removes the run folder with everything in it. Safe to call from the
    // termination path more than once.
    void removeRunFolder();

    // Removes the run folders under `base` left by processes that have
    // ended (their lock is free); folders in use, without a lock file, of
    // other users or that are links are left alone. Returns how many went.
    static int removeStaleRunFolders(const QString& base);

  private:
    FileHandle lock_;
    QString runFolder_;
    QString dataFolder_;
    QString problem_;
    QString problemItalian_;
    bool createData_ = true;
};

}  // namespace zolvik
