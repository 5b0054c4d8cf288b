<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>点队列已满：测量点正在丢失</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>通信错误</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB 已打开</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>QuendaArm 控制台</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Quenda 测量臂：%1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>编码器 %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>请安装测头并单击 OK</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Quenda 测量臂未连接 (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Quenda 测量臂未连接</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>正在检测...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>测头 %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB 文件 (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>限位</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>未加载</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB 未加载</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>该测量臂不支持自动检测</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>静止复位时自动检测已禁用</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>TAB 文件不正确</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>TAB 文件不兼容</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>无线超时错误</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>加载 mpusbapi.dll 时出错 (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>无测头</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>加载 mpusbapi.dll 时出错 (%1)。

 连接测量臂前请先运行 Quenda Arm 安装程序。</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect 失败，错误 -14</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>TAB 文件未加载</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>此版本不支持无线设置 ( &gt; 2 )</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>此版本不支持 Bluetooth 参数 ( &gt; 0 )</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>此版本不支持 Wi-Fi 参数 ( &gt; 1 )</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>请联系经销商索取当前格式的 TAB 文件。</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>TAB 文件为旧格式：已加载，但其中没有此驱动程序的全部设置。</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>不可用。</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>声音报警</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Quenda 测量臂：测头管理</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>测头管理不可用</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>关节限位</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>电源已连接</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>关于 QuendaArm DLL...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - 复位</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>逼近</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>注意！
TAB 文件比 DLL 版本新；
请联系经销商进行更新。</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>TAB 文件无效。</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>未找到测量臂。</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>电量</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>剩余</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>出厂校准</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>不是该测量臂的校准</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>温度补偿</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>等待中...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>测头索引不正确。

该值已设为出厂校准</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>将文件更新为当前版本？</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>警告：
TAB 文件早于 DLL 版本。</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD：参考标记</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>关节</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>关于 QuendaArm WIZARD...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>测量臂点采集</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>测量臂球杆采集</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>测头管理</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>测量臂必须通过参考标记复位！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>杆长</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>请选择参数 TAB 文件。</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>TAB 文件不正确。</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>未找到测量臂。</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>错误编号</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>已取消参考标记复位</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>测量臂已连接</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>测量臂已断开</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>请执行测量臂的复位步骤：
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>通信错误。</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>代码版本：</translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>请选择正确的测针</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>两个 TAB 文件名称相同。</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>测针校准步骤</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>已写入新的 TAB 文件。
 请用 TAB-&gt;更换 菜单加载。</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>更改测头长度</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>采集点</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>采集</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>点未采集</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>采集区域</translation>
    </message>
    <message>
        <source>points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>平面类型</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>点类型</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>杆类型</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>坐标类型</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>RENI 类型</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>叉类型</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>已检测</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>测头直径</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>测得的球直径</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>记住复位 </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>使用双按钮测头</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>新测头名称</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>测头缓冲区已满</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>无法修改出厂工具</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>采集</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>此功能将删除所选工具。
确认操作？</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>测头未校准。

取消校准？</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>请选择“模式”选项</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>测头正在校准。

退出操作？</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>测头可由扫描仪软件校准</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>报告：</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(点校准时为 0 mm)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>保存 TAB 文件时出错。请检查：

- 文件的只读属性
- 用户帐户权限</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>不校准就保存测头？</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>测头</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>扫描仪附加轴</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>至少</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>硬测头</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>参考平面</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>静止位置重新校准</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>新测针长度</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>原文件</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>修改后的文件</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>静止</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>通信</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>COM 选择</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>调制解调器</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>QuendaArm 设备</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL：参考标记</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>请执行测量臂的参考标记步骤。</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>请输入环境温度</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll：参考</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>测量点</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>转台参考</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更换</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>参考</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>取消参考</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>TAB 信息</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>手动测针长度</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>新建 TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>M4 测针</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>M8 测针</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>新测针长度 ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>报告预览</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>关节</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>复位类型</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>按钮 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>触发式测头</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>扫描仪触发</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>转台</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>虚拟运动学</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>标记复位记忆</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>电源测试</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>转台</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>帮助主题</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>打开校准文件夹</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>测量臂信息</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>底座</translation>
    </message>
    <message>
        <source>Segment 1</source>
        <translation>段 1</translation>
    </message>
    <message>
        <source>Segment 2</source>
        <translation>段 2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>电路板</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>电源</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>限位</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>通信错误</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>REP 文件 (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>保存 REP 文件时出错</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>重置连接</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; 正在连接 Wi-Fi</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; 正在连接 Wi-Fi：第 %1/%2 次尝试</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>测针长度...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>测针校准...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>REP 文件...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>编码器 / 角度</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>测头：</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>测头检测：</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>总线：</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>无测头</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>触发式</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>扫描仪</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>测头</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>跟踪仪</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>自动检测</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>正在检测</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB 文件 (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>保存 TAB 文件时出错</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>REP 文件 (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>无测头</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>错误 (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>扫描仪</translation>
    </message>
    <message>
        <source>Scanner (%1)</source>
        <translation>扫描仪 (%1)</translation>
    </message>
    <message>
        <source>_File REP management</source>
        <translation>REP 文件管理</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>打开 REP</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>预览...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>打印...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>请安装测头并单击 OK</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>正在检测...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>测头 %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>选择配置...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>保存 TAB 时出错</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>电池日志错误</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>电池日志已启用，间隔 %1 秒</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>完整报告日志错误</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>请输入工具名称的描述</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>无法用此 TAB 记录校准测头</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>过滤 (第 1 遍)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>过滤 (第 2 遍)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>打开 REP 文件时出错</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>REP 版本不兼容</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>REP 序列不兼容</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>REP 文件格式不兼容</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>未定义</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>点缓冲区已满 (%1 个点)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>无线</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>自动检测</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
</context>
</TS>
