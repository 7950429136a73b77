// A server's account file: any bytes read as users, or fail with a reason. What reads is saved,
// and the saved file reads and saves again to the very same text.

#include "fuzz/FuzzSupport.h"
#include "tessaro/server/UserAccounts.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const FuzzSupport::MemoryFile input(data, size);
    tessaro::UserAccounts accounts;
    std::string why;
    if (!tessaro::UserAccounts::Load(input.Path(), false, accounts, why)) {
        FUZZ_CHECK(!why.empty(), "an account file refused without a reason");
        return 0;
    }
    const std::string saved = folder.filePath(QStringLiteral("accounts.json")).toStdString();
    FUZZ_CHECK(accounts.Save(saved, why), "the accounts are not saved: " + why);
    tessaro::UserAccounts again;
    FUZZ_CHECK(tessaro::UserAccounts::Load(saved, false, again, why), "the saved accounts do not read: " + why);
    const std::string savedAgain = folder.filePath(QStringLiteral("again.json")).toStdString();
    FUZZ_CHECK(again.Save(savedAgain, why), "the accounts are not saved again: " + why);
    FUZZ_CHECK(FuzzSupport::ReadAll(saved) == FuzzSupport::ReadAll(savedAgain),
               "the accounts change as they are saved");
    return 0;
}
