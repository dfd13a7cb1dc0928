// Steps of the safe write for tests: the system's own passed through, one of them failed on
// purpose, their installation for the span of a scope, and the temporary files they left.
#pragma once

#include <filesystem>
#include <string>

#include "cli/replace_steps.h"

namespace clitest {

// The system's steps, each a place where a test may step in.
class PassingSteps : public host::ReplaceSteps {
 public:
  std::string Resolve(const std::string& path) override { return real_.Resolve(path); }
  bool Create(const std::string& folder, const std::string& model, host::TemporaryFile& temporary,
              std::string& error) override {
    return real_.Create(folder, model, temporary, error);
  }
  bool Write(host::TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    return real_.Write(temporary, bytes, error);
  }
  bool Flush(host::TemporaryFile& temporary, std::string& error) override { return real_.Flush(temporary, error); }
  bool Rename(host::TemporaryFile& temporary, const std::string& path, std::string& error) override {
    return real_.Rename(temporary, path, error);
  }
  host::LinkOutcome Link(host::TemporaryFile& temporary, const std::string& path, std::string& error) override {
    return real_.Link(temporary, path, error);
  }
  bool SyncFolder(const std::string& folder, std::string& error) override { return real_.SyncFolder(folder, error); }

 private:
  host::ReplaceSteps& real_ = host::SystemSteps();
};

// The system's steps, failing the Nth call of any step (every step but Resolve); counts the calls.
class FailingSteps : public PassingSteps {
 public:
  explicit FailingSteps(int failAt) : failAt_(failAt) {}
  int Calls() const { return calls_; }
  bool Create(const std::string& folder, const std::string& model, host::TemporaryFile& temporary,
              std::string& error) override {
    // A failed create may have made the file, as a failed fchmod does.
    const bool made = PassingSteps::Create(folder, model, temporary, error);
    return Step(error) && made;
  }
  bool Write(host::TemporaryFile& temporary, volume::ByteSpan bytes, std::string& error) override {
    if (Step(error)) return PassingSteps::Write(temporary, bytes, error);
    // A failed write may have stored part of its piece, as a full disk does.
    std::string ignored;
    PassingSteps::Write(temporary, bytes.first(bytes.size() / 2), ignored);
    return false;
  }
  bool Flush(host::TemporaryFile& temporary, std::string& error) override {
    return Step(error) && PassingSteps::Flush(temporary, error);
  }
  bool Rename(host::TemporaryFile& temporary, const std::string& path, std::string& error) override {
    return Step(error) && PassingSteps::Rename(temporary, path, error);
  }
  host::LinkOutcome Link(host::TemporaryFile& temporary, const std::string& path, std::string& error) override {
    return Step(error) ? PassingSteps::Link(temporary, path, error) : host::LinkOutcome::Failed;
  }
  // Fails after the folder is flushed, as a failing disk tells it.
  bool SyncFolder(const std::string& folder, std::string& error) override {
    return PassingSteps::SyncFolder(folder, error) && Step(error);
  }

 private:
  bool Step(std::string& error) {
    if (++calls_ != failAt_) return true;
    error = "injected failure";
    return false;
  }
  int failAt_;
  int calls_ = 0;
};

// Every write of the process takes `steps` while this lives.
class StepsInstalled {
 public:
  explicit StepsInstalled(host::ReplaceSteps& steps) { host::InstallSteps(&steps); }
  ~StepsInstalled() { host::InstallSteps(nullptr); }
  StepsInstalled(const StepsInstalled&) = delete;
  StepsInstalled& operator=(const StepsInstalled&) = delete;
};

// The temporary files in `folder` and the folders below it.
inline int TemporaryFiles(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    count += entry.path().filename().string().starts_with(".trovik-");
  return count;
}

}  // namespace clitest
