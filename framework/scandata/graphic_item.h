// CQD_GI: the graphic item base: colour, name, point size, selected and hidden flags, owner and cached box.
#pragma once

#include "framework/geometry/qd_string.h"

#include <cstdint>
#include <memory>

class CQD_Box;
class CQD_Point;
class CQD_File;
class CQD_GIPainter;
class CQD_Selection;
namespace platform {
class Archive;
}

// The window that shows items and follows their current point and stripe.
class CQD_GIOwner {
public:
    virtual ~CQD_GIOwner() = default;
    // xyz null: no current point. `file` is the file the point belongs to (may be null).
    virtual void SetCurrentPoint(const float* xyz, CQD_File* file) = 0;
    virtual void SetCurrentStripe(int32_t fileIndex, bool present) = 0;
};

class CQD_GI {
public:
    // Light grey.
    static constexpr float defaultGrey = 192.0f / 255.0f;

    explicit CQD_GI(CQD_GIOwner* owner = nullptr);
    CQD_GI(CQD_GIOwner* owner, const CQD_String& name);
    CQD_GI(const CQD_GI&) = delete;
    CQD_GI& operator=(const CQD_GI&) = delete;

    // In the table order of the original item.
    virtual ~CQD_GI();
    // Version 2: colour, hidden, name, point size, tag. Reading version 1 keeps the tag; any other
    // version reads nothing more. Reading always leaves the item unselected.
    virtual void Serialize(platform::Archive& archive);
    virtual void SetName(CQD_String name) { m_name = std::move(name); }
    virtual const CQD_String* GetName() const { return &m_name; }
    virtual CQD_GIOwner* GetOwnerWindow() const { return m_owner; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    // True: the item is gone whole and the caller removes it.
    virtual bool DeleteSelection() { return true; }
    virtual void Draw(CQD_GIPainter&) {}
    virtual void DrawHighlighted(CQD_GIPainter&) {}
    // The cached box (null when none); derived items build it, recomputing when *recompute is set.
    virtual CQD_Box* GetBoundingBox(const int* recompute);
    virtual float* GetPointSizePtr() { return &m_pointSize; }
    virtual bool IsHidden() { return m_hidden != 0; }
    virtual bool IsSelectionHidden() { return m_hidden != 0 && m_selected; }
    // From three bytes r, g, b.
    virtual void SetColor(const uint8_t* rgb);
    virtual void GetColor(float* rgb) const;
    // 0x00BBGGRR, each component times 255 truncated.
    virtual uint32_t GetColorRef() const;
    virtual void HideSelection(bool hide) { m_hidden = hide ? 1 : 0; }
    virtual void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    virtual int DeleteBoundingBox();
    virtual void EmptyHook() {}
    virtual int ReservedValueA() { return 0; }
    virtual uint32_t* GetDrawnCountPtr() { return &m_drawnCount; }
    virtual CQD_String GetDescription() const { return CQD_String(); }
    virtual bool IsSelected() { return m_selected; }
    // The projected box meets the view's client area (no box: true).
    virtual bool IsOnScreen(const CQD_Selection& selection);
    // The projected box lies strictly inside the selection rectangle (no box: false).
    virtual bool IsInSelectionRect(const CQD_Selection& selection);
    virtual int ReservedValueB() { return 0; }
    virtual bool SelectInRegion(const CQD_Selection&) { return false; }
    virtual int ReservedValueC() { return 0; }
    virtual bool PickPoint(const CQD_Selection&) { return false; }
    virtual bool HasStripe() const { return false; }
    // Places kept for the table's order; nothing overrides or asks for them.
    virtual bool ReservedQueryA() { return false; }
    virtual bool ReservedQueryB() { return false; }
    virtual bool ReservedQueryC() { return false; }
    virtual bool ReservedQueryD() { return false; }
    virtual bool ReservedQueryE() { return false; }
    virtual bool ReservedQueryF() { return false; }
    virtual bool ReservedQueryG() { return false; }
    virtual bool ReservedQueryH() { return false; }
    virtual bool ReservedQueryI() { return false; }
    virtual bool ReservedQueryJ() { return false; }
    virtual bool ReservedFlagA() { return true; }
    virtual bool ReservedFlagB() { return true; }
    virtual bool ReservedFlagC() { return true; }
    virtual bool ReservedFlagD() { return true; }
    virtual bool ReservedFlagE() { return true; }
    virtual bool ReservedFlagF() { return true; }
    virtual bool ReservedFlagG() { return true; }
    virtual bool ReservedFlagH() { return true; }
    virtual bool ReservedFlagI() { return true; }

    // Three floats, not clamped.
    void SetColor(float r, float g, float b);
    const float* Color() const { return m_color; }
    // Nothing (and a drawn count of 0) when hidden, else Draw.
    void DrawIfVisible(CQD_GIPainter& painter);
    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

protected:
    float m_color[3] = {defaultGrey, defaultGrey, defaultGrey};
    bool m_selected = false;
    int32_t m_hidden = 0;
    std::unique_ptr<CQD_Box> m_boundingBox;
    CQD_String m_name;
    float m_pointSize = 1.0f;
    CQD_GIOwner* m_owner = nullptr; // observed: the window that shows the item
    uint32_t m_drawnCount = 0;
    int32_t m_tag = -1;
};

// Whether the selection's pick point lies within twice the pick tolerance of the projected segment a-b.
bool IsSegmentPicked(const CQD_Selection& selection, const CQD_Point& a, const CQD_Point& b);
