#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace zolvik {

// Where the program keeps its files.
//  - runFolder: a private folder (mode 0700) made at start-up, unique per
//    running program, under XDG_RUNTIME_DIR or the temp folder. It is the
//    working directory from the first open on ("elab.ser", "elabor.tmp")
//    and holds the history files temp.bml and temp2.bml. Removed at
//    shutdown with everything in it.
//  - dataFolder: the per-user data folder, home of "valori.tip", created on
//    demand.
class Paths {
  public:
    // Makes a fresh run folder. dataFolder defaults to AppDataLocation.
    static Paths create(const QString& dataFolder = QString());
    Paths();
    ~Paths();
    Paths(Paths&&) noexcept;
    Paths& operator=(Paths&&) noexcept;

    bool isValid() const { return !runFolder_.isEmpty(); }
    const QString& runFolder() const { return runFolder_; }
    QString runFile(const QString& name) const { return runFolder_ + QLatin1Char('/') + name; }
    QString backupFile() const { return runFile(QStringLiteral("temp.bml")); }
    QString redoFile() const { return runFile(QStringLiteral("temp2.bml")); }
    // The data folder, created when missing; "" when it cannot be made.
    QString dataFolder() const;
    QString valuesFile() const;  // dataFolder + "/valori.tip"
    // Removes the run folder with everything in it.
    void removeRunFolder();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString runFolder_;
    QString dataFolder_;
};

}  // namespace zolvik
