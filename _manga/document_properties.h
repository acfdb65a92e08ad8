// The document's own properties as its files store them: the name, canvas
// size, resolution, layer channel depth, creation time and save revision,
// and the modified flag with the change count. The document derives from it,
// so these are the document's members.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

class CDocumentProperties {
public:
    static constexpr int kDefaultDpi = 600;

    CDocumentProperties(const CDocumentProperties&) = delete;
    CDocumentProperties& operator=(const CDocumentProperties&) = delete;

    void setModified() { m_modified = 1; }
    bool isModified() const { return m_modified != 0; }
    void clearModified() { m_modified = 0; }
    int changeCount() const { return m_changeCount; }
    void setChangeCount(int n) { m_changeCount = n; }
    void incChangeCount() { ++m_changeCount; }
    void decChangeCount() { --m_changeCount; }
    std::wstring name() const { return m_name; }
    void setName(const std::wstring& name) { m_name = name; }
    // Stores both without clamping and without touching any cache; the
    // canvas-size change is setCanvasSize.
    void setSize(int w, int h)
    {
        m_width = w;
        m_height = h;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0 or less stores 600.
    void setDpi(int dpi) { m_dpi = dpi > 0 ? dpi : kDefaultDpi; }
    int dpi() const { return m_dpi; }
    // Only 8 and 16 are taken; anything else keeps the old value.
    void setLayerChannelBits(int bits)
    {
        if (bits == 8 || bits == 16)
            m_layerChannelBits = bits;
    }
    int layerChannelBits() const { return m_layerChannelBits; }
    bool isLayerChannel8() const { return m_layerChannelBits == 8; }
    bool isLayerChannel16() const { return m_layerChannelBits == 16; }
    int createTime() const { return m_createTime; }
    void setCreateTime(int t) { m_createTime = t; }
    int saveRevision() const { return m_saveRevision; }
    void setSaveRevision(int n) { m_saveRevision = n; }
    void incSaveRevision() { ++m_saveRevision; }

protected:
    CDocumentProperties() = default;
    ~CDocumentProperties() = default;

    uint8_t m_modified = 0;
    int32_t m_changeCount = 0;
    std::wstring m_name = L"Untitled";
    int32_t m_createTime = 0;  // seconds since 1970; 0 not yet set
    int32_t m_saveRevision = 0;
    int32_t m_width = 10;
    int32_t m_height = 10;
    int32_t m_dpi = kDefaultDpi;
    int32_t m_layerChannelBits = 8;
};

} // namespace vemo
