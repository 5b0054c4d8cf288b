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
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>一般异常（未知错误）</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>文件路径错误</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>拒绝访问</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>文件或名称无效</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>目标目录已满</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>文件定位错误</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>硬件 I/O 错误</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>文件共享冲突</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>文件锁定冲突</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>目标磁盘已满</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>矩阵文件过大</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>错误：无法加载库。未找到 QD%1.dll。</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>错误：无法从测量臂 DLL 获取触发持续时间。</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>错误：无法初始化测量臂。请检查连接</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>错误：索引 %1 已存在。</translation>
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
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>测头校准</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>测头</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>直径</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>球直径</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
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
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>按球</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>按孔</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - 沿圆周采集 10 个点
2 - 从上到下采集 10 个点
3 - 从左到右采集 10 个点

请瞄准球心。</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>测头校准帮助</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>测头校准尚未保存。确定要继续吗？</translation>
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
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>请输入一个数字。</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>请输入一个整数。</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 不是有效的数字</translation>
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
    <message>
        <source>POSITIONING

</source>
        <translation>定位

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- 按 6 个方向扫描球，每个方向至少采集 20 条激光线。
- 使用 [扫描]、[暂停] 和 [停止] 按钮
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- 沿推荐路径移动机器扫描球，至少采集 100 条激光线。
- 使用 [扫描]、[暂停] 和 [停止] 按钮。
</translation>
    </message>
    <message>
        <source>- Press [Delete Scan] button to delete a previous scan.
It is possible to add points to a scan while it is on [Pause] but not stopped.
- Adjust the sphere radius if necessary
- Click [Compute] to start the calculation of positioning
- Click [Save] to save the positioning calculated
- Click [Close] to quit

Graphical commands :
- Press &lt;SHIFT&gt;+click the left mouse button to select points
- Press &lt;DEL&gt; to erase the selected pooints
- Press &lt;SHIFT&gt;+click the right mouse button for zooming
- Press &lt;CTRL&gt;+click the right mouse button for totating
</source>
        <translation>- 按 [删除扫描] 删除之前的扫描。
扫描处于 [暂停]（未停止）时可以继续添加点。
- 如有必要，调整球半径
- 单击 [计算] 开始计算定位
- 单击 [保存] 保存计算出的定位
- 单击 [关闭] 退出

图形操作：
- &lt;SHIFT&gt;+鼠标左键：选择点
- &lt;DEL&gt;：删除所选点
- &lt;SHIFT&gt;+鼠标右键：缩放
- &lt;CTRL&gt;+鼠标右键：旋转
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;CTRL&gt;+鼠标左右键：平移</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;CTRL&gt;+鼠标右键再单击左键：平移</translation>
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
    <message>
        <source>Black</source>
        <translation>黑</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>黑 + 白</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>全部显示	F4</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewPositioning</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>顶视</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>底视</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左视</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右视</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>前视</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后视</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>全部显示(&amp;F)	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>删除(&amp;D)	Del</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>套索</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>无法打开文件 %1：%2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>无法创建文件 %1。</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>错误 %1：
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>帮助不可用！</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>未命名文件</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>找不到文件 %1。</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>%1 的路径无效。</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>打开的文件过多，无法打开 %1。</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>对 %1 的访问被拒绝。</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>文件 %1 无效。</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>没有更多目录项可用于 %1。</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>在 %1 中定位时出错。</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>访问 %1 时发生硬件错误。</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>访问 %1 时发生共享冲突。</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>访问 %1 时发生锁定冲突。</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>访问 %1 时磁盘已满。</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>试图越过 %1 的末尾进行访问。</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>访问 %1 时发生意外错误。</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>无法识别直径。</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>过滤：保留 %d/%d 条激光线</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>机器的位置变化不够。</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>第一步已完成 ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>矩阵：<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
球心： X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>警告：位置过于接近</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>警告：直径不正确</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>警告：数据不足</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>回归失败<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>相机 A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>相机 B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>球心偏差：%f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>相机间偏移：%f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>校准文件无效</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>生产功能</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>DPX 检测...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>错误：序列号或传感器名称不能用作文件名。</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>警告：文件夹 %1 已存在。
是否删除？</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>是否同意该结论（%1 个坏点）？</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>错误！无法识别传感器类型。请检查校准文件。</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>错误！必须打开传感器才能使用。</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>警告！扫描仪的标称精度保证一年。与其他计量设备一样，扫描仪必须每年校准一次。

扫描仪当前的校准有效期至 %s。

请联系扫描仪制造商的技术支持。</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>警告！扫描仪的标称精度保证一年。与其他计量设备一样，扫描仪必须每年校准一次。

扫描仪的校准自 %s 起已失效。

请联系扫描仪制造商的技术支持。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>确定要删除此配置吗？</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>确认删除设置</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>未找到激光线。请调整视频参数</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>详细信息 &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>详细信息 &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>激光宽度：%.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>校准日期：</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>固件：</translation>
    </message>
    <message>
        <source>API:</source>
        <translation>API：</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>软件：</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>电路板：</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>扫描仪属性</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>允许连续采集模式</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>打开 LED</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>生产</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>ECU FPGA 版本：</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>ECU 固件版本：</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>传感器 FPGA 版本：</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>传感器固件版本：</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>API 版本：</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>电路板版本：</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>温度：</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>稍后提醒</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>扫描仪错误</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>温度 (°C)：</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>选择 DPX 文件</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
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
