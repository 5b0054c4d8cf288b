<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>绘图参数</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> 移动过滤 </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>最大点数：</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>绘制 1/N 点：</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>绘制 1/N 条带：</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> 颜色 </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>背景颜色...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>选择传感器...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>选择机器...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>绘图参数...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>错误：无法打开绘图参数窗口。
错误代码：%1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>CSYN 预置</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>警告：您正在使用轴补偿。输入位置前，请将机器移动到 (0,0,0)。</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>选择机器</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>错误：无法获取轴的值。
错误代码：%1</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>新建索引</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>角度</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>创建测头</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>直径 (mm)：</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>出厂校准</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>请输入测头直径。</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>请输入有效的测头直径。</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>请输入测头名称。</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>测头名称不得超过 %1 个字符。</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>已存在同名测头。
请输入其他测头名称。</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>扫描仪：</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>索引名称</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>添加...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>球直径</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>球方向</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>删除扫描(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>重新加载扫描(&amp;R)</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>隐藏原始扫描</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>蜂鸣</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>计算(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>警告：直径不正确</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 不是有效的数字</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>警告！计算直径 (%1 mm) 与实际直径 (%2 mm) 相差过大。请检查球直径。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>确定要删除已扫描的球吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>确定要删除索引 %1 吗？</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>定位步骤帮助</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>定位尚未保存。确定要继续吗？</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>数字化</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> 选择</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> 数字化 </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> 机器轴 </translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>套索</translation>
    </message>
    <message>
        <source>In</source>
        <translation>内</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>外</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>索引名称：</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>步距：</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>保留 1 点 /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>频率：</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>优化频率(&amp;O)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Axes &gt;&gt;</source>
        <translation>轴 &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>%1 条带</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 点</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>轴 &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>文件 %1 无效。</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>选择校准</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>CQD_DialogVideoSetup</name>
    <message>
        <source>Standby</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>轻</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>中 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>中 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>景深 (%)：</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>视场宽度 (%)：</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>最大角度 (度)：</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>孤立点去除 (µm)：</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>曝光容差 (EV)：</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>阈值：</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>激光功率</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>硬件滤波器</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>边缘效应清除</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>舒适</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>高级参数</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>视频设置 (%1)</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>未定义校准文件。请选择一个校准。</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>文件 %1 无效。</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>错误！程序无法识别传感器类型。请检查校准文件。</translation>
    </message>
</context>
</TS>
