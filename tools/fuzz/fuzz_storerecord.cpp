// Feeds a store record, as the program's scratch folder holds one after a store was cut short, to
// its reader.
//
// The contract: reading never fails; a record that is read names a target and a process, and what
// is read, written and read again is what was read. A record's safe-save files are told by the
// office's process id alone, never a file of another process that starts alike.
#include "fuzz_support.h"

#include "platform/office/leftovers.h"

namespace {

using tv::office::StoreRecord;

void check(const StoreRecord& r) {
    tvfuzz::require(!r.target.isEmpty() && r.writerPid > 0 && r.longestMs >= 0, "a record names a target and a process");
    tvfuzz::require(tv::office::parseStoreRecord(tv::office::serializeStoreRecord(r)) == r, "a record reads back as written");
    const qint64 during = r.startedMs + r.longestMs / 2;
    tvfuzz::require(tv::office::isSafeSaveOf(QStringLiteral("lu%1abc.tmp").arg(r.writerPid), during, r),
                    "the office's file of the store is the store's");
    // (The next process id never begins with this one's digits, so its file cannot pass for this one's.)
    tvfuzz::require(!tv::office::isSafeSaveOf(QStringLiteral("lu%1abc.tmp").arg(r.writerPid + 1), during, r),
                    "another process's file is not the store's");
}

void goodRecord(const QByteArray& input) {
    const auto r = tv::office::parseStoreRecord(input);
    tvfuzz::require(r.has_value(), "a whole record is read");
    tvfuzz::require(r->target == QStringLiteral("/home/ann/Talks/spring talk.ppt") && r->writerPid == 31177 &&
                        r->startedMs == 1765000000123 && r->longestMs == 120000,
                    "the record holds its target, process and times");
    check(*r);
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() { return {{"record", goodRecord}}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto r = tv::office::parseStoreRecord(tvfuzz::bytesOf(data, size));
    if (r) check(*r);
    return 0;
}
