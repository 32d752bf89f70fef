#include "ui/editor/contentscan.h"

#include <exception>

#include "base/widetext.h"

void ContentScanMailbox::Posted(std::unique_lock<std::mutex>& lock, bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (woken_ || (!now && time - lastWake_ < interval_))
        return;
    woken_ = true;
    lastWake_ = time;
    lock.unlock();
    if (wake_)
        wake_();
}

void ContentScanMailbox::Deliver(std::wstring folder, AreaContents contents) {
    std::unique_lock lock(mutex_);
    mail_.areas.emplace_back(std::move(folder), std::move(contents));
    Posted(lock, false);
}

void ContentScanMailbox::Report(std::size_t done, std::size_t total) {
    std::unique_lock lock(mutex_);
    mail_.done = done;
    mail_.total = total;
    Posted(lock, false);
}

void ContentScanMailbox::Finish(std::wstring error) {
    std::unique_lock lock(mutex_);
    mail_.finished = true;
    mail_.error = std::move(error);
    Posted(lock, true);
}

ContentScanMailbox::Mail ContentScanMailbox::Take() {
    std::lock_guard lock(mutex_);
    Mail mail = std::move(mail_);
    // The progress stays, so that mail without new figures still says how far the scan is.
    mail_ = {};
    mail_.done = mail.done;
    mail_.total = mail.total;
    woken_ = false;
    return mail;
}

void RunContentScan(FileSystem& files, const std::vector<std::wstring>& folders,
                    const std::vector<std::wstring>& cachePlaces,
                    ContentScanMailbox& mailbox) noexcept {
    std::wstring error;
    try {
        ContentCache cache;
        LoadContentCache(files, cachePlaces, cache);
        class Observer : public ScanObserver {
        public:
            Observer(ContentScanMailbox& mailbox, const std::vector<std::wstring>& folders)
                : mailbox_(mailbox), folders_(folders) {}
            void Progress(std::size_t done, std::size_t total) override {
                mailbox_.Report(done, total);
            }
            void AreaDone(std::size_t index, const AreaContents& contents) override {
                mailbox_.Deliver(folders_[index], contents);
            }
            bool Continue() override { return !mailbox_.Cancelled(); }

        private:
            ContentScanMailbox& mailbox_;
            const std::vector<std::wstring>& folders_;
        } observer(mailbox, folders);
        ScanAreas(files, folders, cache, observer);
        SaveContentCache(files, cachePlaces, cache);
    } catch (const std::exception& failure) {
        error = FromUtf8(failure.what());
    } catch (...) {
        error = L"The scan of the scenery files failed";
    }
    mailbox.Finish(std::move(error));
}
