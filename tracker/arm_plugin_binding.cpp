// The arm plug-in bound by name: the mandatory and optional exports, and the end of the arm on release.
#include "tracker/arm_plugin_binding.h"

#include "platform/dynamic_library.h"
#include "platform/paths.h"

namespace {

// Loads the arm plug-in and fills the function table the arm page calls. BindArmPlugin tries the
// candidates in order and wraps each library that loads in a LibraryBinding, which looks up the
// exports by name and is valid only if the mandatory ones are all found. The binding owns the
// library, so the function pointers may be used only while it lives.
class LibraryBinding : public ArmPluginBinding {
public:
    explicit LibraryBinding(std::unique_ptr<platform::DynamicLibrary> library) : library_(std::move(library))
    {
        arm_api::ArmFunctions& f = functions;
        platform::DynamicLibrary& l = *library_;
        // The 14 the toolkit requires of every arm plug-in.
        bool all = l.bind(f.IsConnected, "IsConnected");
        // The lookup stands to the left of &&, so it runs even after an earlier one has failed;
        // the reverse order would skip the remaining binds.
        all = l.bind(f.BeginArm, "BeginArm") && all;
        all = l.bind(f.EndArm, "EndArm") && all;
        all = l.bind(f.BeginAcquisition, "BeginAcquisition") && all;
        all = l.bind(f.EndAcquisition, "EndAcquisition") && all;
        all = l.bind(f.GetAcquisitionMode, "GetAcquisitionMode") && all;
        all = l.bind(f.GetCurrentPosition, "GetCurrentPosition") && all;
        all = l.bind(f.GetTriggeredPosition, "GetTriggeredPosition") && all;
        all = l.bind(f.GetButtonState, "GetButtonState") && all;
        all = l.bind(f.GetParameter, "GetParameter") && all;
        all = l.bind(f.SetParameter, "SetParameter") && all;
        all = l.bind(f.HasPropertiesWindow, "HasPropertiesWindow") && all;
        all = l.bind(f.PropertiesWindow, "PropertiesWindow") && all;
        all = l.bind(f.ProbeCalibration, "ProbeCalibration") && all;
        // These two may be missing without making the plug-in invalid; callers test the pointer
        // first.
        f.BeginArmWithCalibration =
            reinterpret_cast<arm_api::BeginArmWithCalibration>(l.symbol("BeginArmWithCalibration"));
        f.OpenQuendaArmProbesManagement =
            reinterpret_cast<arm_api::OpenQuendaArmProbesManagement>(l.symbol("OpenQuendaArmProbesManagement"));
        m_Valid = all;
        if (!all)
            functions = arm_api::ArmFunctions{}; // an incomplete plug-in is never called
    }
    ~LibraryBinding() override
    {
        // An invalid binding has an emptied table, so m_Valid is tested before the call. The
        // library is still loaded here, since members are destroyed only after this body.
        if (m_Valid && functions.IsConnected() != 0)
            functions.EndArm();
    }
    std::u16string path() const { return library_->path(); }

private:
    std::unique_ptr<platform::DynamicLibrary> library_;
};

} // namespace

std::vector<std::u16string> quendaArmPluginCandidates()
{
    return {platform::joinPath(platform::joinPath(platform::executableFolder(), u".."), u"QDQuendaArm.so"),
            u"QDQuendaArm.so"};
}

std::unique_ptr<ArmPluginBinding> BindArmPlugin(const std::vector<std::u16string>& candidates)
{
    std::unique_ptr<ArmPluginBinding> last;
    for (const std::u16string& name : candidates) {
        std::unique_ptr<platform::DynamicLibrary> library = platform::DynamicLibrary::load(name);
        if (!library)
            continue;
        last = std::make_unique<LibraryBinding>(std::move(library));
        // The first valid binding ends the search, so later candidates are not even loaded.
        if (last->IsValid())
            return last;
        last.reset(); // released before the next one is tried
    }
    return last;
}
