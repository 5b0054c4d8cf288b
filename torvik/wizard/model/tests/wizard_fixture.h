// The wizard model tests' fixture: the link's private settings and recorded boxes, and a loaded six-axis TAB.
#pragma once

#include "platform/archive.h"
#include "platform/paths.h"
#include "torvik/link/arm_record.h"
#include "torvik/link/tab_file.h"
#include "torvik/link/tab_loader.h"
#include "torvik/link/tests/driver_support.h"
#include "torvik/link/tests/link_fixture.h"
#include "torvik/wizard/model/wizard_texts.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvik::wizard::test {

class WizardFixture : public torvik::test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        registerWizardTexts();
    }

    // Puts a "t44" packet arm with `profiles` named profiles in memory as if its TAB were loaded
    // from `tabPath()` (which is written too).
    void loadArm(int profiles)
    {
        ArmRecord r = torvik::test::packetArmTab(7);
        r.profileCount = profiles;
        for (int i = 0; i < profiles; ++i) {
            ArmRecord& p = *GetProbeProfileRecord(i);
            CopyArmRecord(p, r);
            p.profileCount = 0;
            p.probeName = u"stylus " + platform::fromUtf8(std::to_string(i + 1));
            p.probeRadius = 1.0f + float(i);
        }
        CopyArmRecord(GetFactoryArmRecord(), r);
        CopyArmRecord(GetActiveArmRecord(), r);
        GetTabState().loaded = GetTabState().accepted = true;
        GetTabState().path = platform::fromUtf8(tabPath());
        std::ofstream(tabPath(), std::ios::binary) << tabBytes(GetFactoryArmRecord());
    }

    // What the link's TAB writer makes of a record and the profile table.
    static std::string tabBytes(ArmRecord& record)
    {
        platform::MemoryStream stream;
        {
            platform::Archive archive(platform::Archive::Mode::Store, stream);
            EXPECT_EQ(WriteTabFile(archive, record), kTabOk);
            archive.Flush();
        }
        return std::string(stream.bytes().begin(), stream.bytes().end());
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The header and factory record of a TAB file, read apart from the loaded state.
    static bool readTabHead(const std::string& file, ArmRecord& record)
    {
        const std::string bytes = readFile(file);
        platform::MemoryStream stream(bytes.data(), bytes.size());
        platform::Archive archive(platform::Archive::Mode::Load, stream);
        char header[4] = {};
        try {
            archive.ReadBytes(header, sizeof header);
        } catch (const platform::ArchiveException&) {
            return false;
        }
        header[3] = 0;
        record.setTag(header);
        return ReadTabRecord(archive, record, true) == kTabOk;
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::string tabPath() const { return path("arm.tab"); }
};

} // namespace torvik::wizard::test
