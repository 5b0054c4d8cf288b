<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>跟踪仪点数 (%d) 与测量臂点数 (%d) 不一致。</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>跟踪仪点不足。仅找到 %d 个，至少需要 %d 个。</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>跟踪仪点过多。找到 %d 个，最多只需要 %d 个。</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>测量臂点不足。仅找到 %d 个，至少需要 %d 个。</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>测量臂点过多。找到 %d 个，最多只需要 %d 个。</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>测头测得的点与跟踪的点不匹配。</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>至少有两对 SMR 的距离大致相同。</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>计算失败。部分点可能未正确测量。</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>计算成功。最佳 SMR 为 {%d,%d,%d}，平均偏差为 %.3f mm。</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>无法连接 Brisel！</translation>
    </message>
</context>
<context>
    <name>CBriselVideoSetupDialog</name>
    <message>
        <source>Threshold A:</source>
        <translation>阈值 A：</translation>
    </message>
    <message>
        <source>Threshold B:</source>
        <translation>阈值 B：</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>联动</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>相机</translation>
    </message>
</context>
<context>
    <name>CCorvelPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>扫描仪属性</translation>
    </message>
</context>
<context>
    <name>CFictorPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>扫描仪属性</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> 属性 </translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>序列号：</translation>
    </message>
</context>
<context>
    <name>CHDRDlg</name>
    <message>
        <source>High Dynamic Range</source>
        <translation>高动态范围 (HDR)</translation>
    </message>
    <message>
        <source>Mode :</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Exposure time (register - µs):</source>
        <translation>曝光时间（寄存器 - µs）：</translation>
    </message>
    <message>
        <source>Slopes :</source>
        <translation>斜率数：</translation>
    </message>
    <message>
        <source>KneePoint 1 (&lt; KneePoint2)</source>
        <translation>拐点 1（&lt; 拐点 2）</translation>
    </message>
    <message>
        <source>KneePoint 2 (&lt; ExposureTime)</source>
        <translation>拐点 2（&lt; 曝光时间）</translation>
    </message>
    <message>
        <source>Vlow2 (&lt; Vlow3)</source>
        <translation>Vlow2（&lt; Vlow3）</translation>
    </message>
    <message>
        <source>Vlow3 (&gt; Vlow2)</source>
        <translation>Vlow3（&gt; Vlow2）</translation>
    </message>
    <message>
        <source>Set HDR Raw value</source>
        <translation>设置 HDR 原始值</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
</context>
<context>
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>以下是检测到的网络接口列表：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>备份：</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>应用推荐设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>注册表文件 (*.reg)</translation>
    </message>
</context>
<context>
    <name>CQDBXSApp</name>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>传感器与校准文件不匹配！请检查校准文件。</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>错误！扫描仪未正确连接到控制器。请关闭控制器并检查扫描仪连接，然后再重新运行软件。</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>无法连接 ECU。
请检查连接，然后单击“重试”。</translation>
    </message>
    <message>
        <source>Brisel properties</source>
        <translation>Brisel 属性</translation>
    </message>
</context>
<context>
    <name>CQDCorvelApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll 无效！</translation>
    </message>
</context>
<context>
    <name>CQDHarlenApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll 无效！</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
        <translation>扫描仪无响应
当前进程已关闭。

请检查扫描仪的状态，然后按“确定”继续</translation>
    </message>
    <message>
        <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
        <translation>无法连接扫描仪。
请检查连接，然后单击“重试”。</translation>
    </message>
</context>
<context>
    <name>CQDPXIIApp</name>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>无法连接 ECU。
请检查连接，然后单击“重试”。</translation>
    </message>
    <message>
        <source>PellixII properties</source>
        <translation>PellixII 属性</translation>
    </message>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll 无效！</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>传感器与校准文件不匹配！请检查校准文件。</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>错误！扫描仪未正确连接到控制器。请关闭控制器并检查扫描仪的连接，然后再重新运行软件。</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>无法连接 PellixII！</translation>
    </message>
</context>
<context>
    <name>CQDPXSApp</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>无法连接 ECU。
请检查连接，然后按“重试”。</translation>
    </message>
    <message>
        <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
        <translation>错误！需要更新的 E.C.U. 固件版本（至少 %04d），当前版本为 %04d。</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U 无响应
当前进程已关闭。

请检查 E.C.U 的状态，然后按“确定”继续</translation>
    </message>
    <message>
        <source>More than one E.C.U release  found in directory :
%hs
</source>
        <translation>在文件夹中找到多个 E.C.U 版本：
%hs
</translation>
    </message>
    <message>
        <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
        <translation>警告：为获得最佳数字化效果，建议每年重新校准扫描仪。</translation>
    </message>
</context>
<context>
    <name>CQD_CmdDriver</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>无法连接 ECU。
请检查连接，然后按“重试”。</translation>
    </message>
    <message>
        <source>Driver %hs is already installed.
Do you want to re-install it?</source>
        <translation>驱动程序 %hs 已安装。
是否重新安装？</translation>
    </message>
    <message>
        <source>Driver directory not defined for machine %hs</source>
        <translation>未为机器 %hs 定义驱动程序文件夹</translation>
    </message>
    <message>
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
        <translation>驱动程序文件夹“%hs”不是文件夹名称。</translation>
    </message>
    <message>
        <source>Unable to find the driver in directory :
%hs\%hs
</source>
        <translation>在文件夹中找不到驱动程序：
%hs\%hs
</translation>
    </message>
    <message>
        <source>More than one driver found in directory :
%hs\%hs
</source>
        <translation>在文件夹中找到多个驱动程序：
%hs\%hs
</translation>
    </message>
    <message>
        <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
        <translation>在文件夹中找不到驱动程序的参数文件：
%hs\%hs
</translation>
    </message>
    <message>
        <source>The machine record names an axis channel beyond 0 to 7.</source>
        <translation>机器记录中的轴通道超出 0 到 7 的范围。</translation>
    </message>
    <message>
        <source>Error during the installation procedure</source>
        <translation>安装过程中出错</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Quenda 测量臂属性...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> 校准文件 </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>使用三按钮 Torvik 测量臂</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>长按（测量臂未用于测量时）启动：</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>鼠标控制</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>模拟 Tab/Enter 键</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>通信端口（Vantor 和大多数 Torvik 测量臂为“USB”；串口 Torvik 测量臂为“COM1”至“COM8”）：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>QuendaArm 校准文件 (*.tab)</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPellixProperties</name>
    <message>
        <source>Available</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>%s is not a valid number</source>
        <translation>%s 不是有效数字</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>扫描仪属性</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> 属性 </translation>
    </message>
    <message>
        <source>Model :</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Serial number :</source>
        <translation>序列号：</translation>
    </message>
    <message>
        <source>Calibration date :</source>
        <translation>校准日期：</translation>
    </message>
    <message>
        <source>ECU firmware version (Pecut) :</source>
        <translation>ECU 固件版本 (Pecut)：</translation>
    </message>
    <message>
        <source>ECU firmware version (Pellix.bit) :</source>
        <translation>ECU 固件版本 (Pellix.bit)：</translation>
    </message>
    <message>
        <source>Scanner firmware version :</source>
        <translation>扫描仪固件版本：</translation>
    </message>
    <message>
        <source>w parameter :</source>
        <translation>w 参数：</translation>
    </message>
    <message>
        <source> Parameters </source>
        <translation> 参数 </translation>
    </message>
    <message>
        <source>Display halo (working distance)</source>
        <translation>显示光晕（工作距离）</translation>
    </message>
    <message>
        <source>Allow automatic video settings</source>
        <translation>允许自动视频设置</translation>
    </message>
    <message>
        <source>Delta :</source>
        <translation>增量：</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>允许连续采集模式</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>生产</translation>
    </message>
</context>
<context>
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>模拟测量臂参数</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>触发持续时间（µs）</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>行间延迟（毫秒）</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>模拟测量臂按钮</translation>
    </message>
</context>
<context>
    <name>CQD_DialogUnitProgress</name>
    <message>
        <source>Load Machine Driver</source>
        <translation>加载机器驱动程序</translation>
    </message>
    <message>
        <source>Initializing the machine, please wait...</source>
        <translation>正在初始化机器，请稍候...</translation>
    </message>
    <message>
        <source>Loading E.C.U update</source>
        <translation>正在加载 E.C.U 更新</translation>
    </message>
    <message>
        <source>Updating E.C.U, please wait...</source>
        <translation>正在更新 E.C.U，请稍候...</translation>
    </message>
</context>
<context>
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>连续视频模式</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>获取图像</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>获取 ECU 的 Trace 文件</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>错误：扫描仪固件不具备“坏点校正”功能</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>错误：序列号不能用作文件名。</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>错误：该单元最多接受 %1 个坏点；列表未发送。</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Corvel 坏点第 1 次写入错误！</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>与 %1 的连接错误！
请检查扫描仪是否已通电并正确连接，
以及是否已使用 CorvelConfig.exe 正确配置。</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>与 %1 通信出现问题！</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Corvel 坏点写入错误！</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>扫描仪严重连接错误！</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>与 %1 的连接错误！
请检查扫描仪是否已通电并正确连接，
以及是否已使用 HarlenP3Config.exe 正确配置。</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>所选校准文件与扫描仪内存中记录的校准为同一天创建！
是否使用校准文件代替记录的校准？</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>警告：所选校准文件比扫描仪内存中记录的校准更旧！
是否仍要使用该校准文件？</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>警告：所选校准文件似乎属于另一台扫描仪。
是否使用它代替扫描仪内存中记录的校准？</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>警告：所选校准文件似乎属于另一台扫描仪。
将改用扫描仪内存中记录的校准。</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Harlen 校准数据错误！</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>PellixIII 校准数据错误！</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>扫描仪校准数据错误！</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Harlen/PellixIII 坏点激活错误！</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>警告！另一个网络接口（“%s”）配置了相似的 IP 地址 (%s)。
为避免冲突，将把该接口恢复为默认设置。</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>本程序将修改您的网络适配器设置。
是否继续？</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>错误：无法打开注册表项！
请以管理员身份运行程序。</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>错误：无法写入备份 REG 文件！</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>设置已成功应用。</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

请重新启动计算机以确保所有参数生效。</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

如需恢复以前的设置，请双击
刚刚写入的备份文件，然后重新启动。</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>错误：自动设置失败！
请以管理员身份运行程序后重试，
或手动应用修改。</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>请在检测到的 %d 个接口中选择将与 Harlen 或 PellixIII 通信的接口。</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

如果与 Harlen 或 PellixIII 的通信仍有问题，请检查以下各项：
- 更新以太网适配器驱动程序（制造商网站上的最新驱动程序），然后重新运行 HarlenP3Config；
- 禁用所有防火墙（您的杀毒软件可能包含防火墙），或为 Meshara.exe 和 QuendaServer.exe 添加例外。</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>请在检测到的 %d 个接口中选择将与 Corvel 通信的接口。</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

如果与 Corvel 的通信仍有问题，请检查以下各项：
- 更新以太网适配器驱动程序（制造商网站上的最新驱动程序），然后重新运行 CorvelConfig；
- 禁用所有防火墙（您的杀毒软件可能包含防火墙），或为 Meshara.exe 和 QuendaServer.exe 添加例外。</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>未找到网络接口！</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
以太网接口未正确配置，无法与 Harlen 或 PellixIII 通信！<byte value="xd"/>
请应用推荐设置或选择其他以太网接口。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
以太网接口未正确配置，无法与 Corvel 通信！<byte value="xd"/>
请应用推荐设置或选择其他以太网接口。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
以太网接口配置正确。</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>标识符（预期值）：当前值<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>设备驱动程序 (*)：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>连接名称 (*)：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>IP 地址 (%s.*)：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>子网掩码 (255.255.255.0)：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>公用网络的 Windows 防火墙（已禁用）：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>已禁用</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>错误：无法打开注册表项！<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>速度/双工 (0 &lt;=&gt; Auto)：%s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>速度/双工 (2 &lt;=&gt; 10Mbps/FullDuplex)：%s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>已接收文件：%1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG：写入错误，连接日志已关闭</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>连接错误代码 -1（SOCKET_ERROR 或 INVALID_SOCKET）</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>错误：连接到 %1 失败。</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>无法连接到 %1 的端口 %2</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>当前测量设置为使用跟踪仪的坐标系。
是否继续在该坐标系中测量？
如果按“否”，测量将切换到测量臂的坐标系。</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>测量臂驱动程序会自行应用“TrackerInfo.txt”中的跟踪仪变换：测量值位于跟踪仪的坐标系，而不是测量臂的坐标系。</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>无法连接测量臂。</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>无法读取测量臂参数。
请检查 TAB 校准文件。</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>错误：所选 TAB 文件与检测到的测量臂型号不符！</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>警告：序列号错误！所选 TAB 文件属于另一台测量臂。</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>您的 QuendaArm 驱动程序版本过旧。请更新。</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>无法加载库“%1”。
请检查是否安装了较新的 QuendaArm 驱动程序。
强烈建议使用 4.4.6.4 或更高版本。
或编辑“%2”。
</translation>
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
</context>
<context>
    <name>QuendaServer</name>
    <message>
        <source>Failed to load libQuendaCore.so: %1</source>
        <translation>无法加载 libQuendaCore.so：%1</translation>
    </message>
    <message>
        <source>Socket error!</source>
        <translation>套接字错误！</translation>
    </message>
    <message>
        <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka &quot;Quenda Toolkit Server&quot;) then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command &quot;netstat -a -n -b -p TCP&quot;
  Check that no Local Address ends with &quot;:%u&quot;.
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
        <translation>无法创建监听套接字（端口 %u）：错误 %d。
请检查以下各项：
- 在任务管理器中结束 QuendaServer.exe 的所有实例
  （又名“Quenda Toolkit Server”），然后重新启动应用程序。
- 如果问题仍然存在，请在防火墙（Windows 防火墙或任何杀毒软件）中
  为 QuendaServer.exe 添加例外。
- 如果以上方法均无效，请打开命令
  提示符并运行命令“netstat -a -n -b -p TCP”
  检查是否有本地地址以“:%u”结尾。
  如果端口 %u 已被其他进程占用，请
  结束该进程，或编辑 QuendaServer.ini 并设置一个未使用的端口。</translation>
    </message>
    <message>
        <source>Failed to listen: unknown address </source>
        <translation>监听失败：未知地址 </translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>FPGA Version:</source>
        <translation>FPGA 版本：</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>固件版本：</translation>
    </message>
</context>
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>无法加载跟踪仪的库！</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>连接跟踪仪</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>正在断开...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>断开跟踪仪</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>测量失败 - 错误代码 = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>SMR 采集完成。请关闭 Camera 窗口。

注意：系统会询问是否保存某些设置。
回答什么都没有关系。</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>警告：检测到 %d 个 SMR，而预期只有 %d 个！
是否增加 SMR 的数量？
（否则，请移除多余的 SMR 后重试）</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>错误：检测到 %d 个 SMR，而预期最多为 %d 个！
请移除多余的 SMR 后重试。</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>错误：只检测到 %d 个 SMR（共 %d 个）！
请检查所有 SMR 是否都朝向跟踪仪，然后重试。</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>测量失败，请确认 SMR 的朝向正确。</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>操作步骤</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>连接测量臂</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>测头</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>测量臂属性</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>清除当前 SMR</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>清除所有 SMR</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径：</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>标准偏差：</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>使用测量臂主按钮，按任意顺序对四个 SMR 分别至少探测四个点。
用测量臂辅助按钮切换到下一个 SMR。
如果测得的直径错误或标准偏差过大，请切换回该 SMR，将其清除后重新测量。
四个 SMR 都探测完后，请在“API-Tracker”或“Transform”页继续。</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>打开相机</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>测量下一个 SMR</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. 在跟踪仪的原点放置一个 SMR，选择型号，然后按“连接跟踪仪”。</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. 等待跟踪仪对准原点，按“打开相机”，然后按“Start Video”。</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. 设置“Jog Step”。</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. 微动相机，直到所有 SMR 都可见。</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. 勾选“Enable IVision”，再勾选“Multiple SMR”，然后按“Start”。</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. 等待采集结束，然后关闭 Camera 窗口。</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. 按“断开跟踪仪”，然后切换到“Transform”页。</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>如果出现问题，请按“断开跟踪仪”并重新开始。</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. 等待跟踪仪对准原点，然后选择 SMR 的数量。</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. 让跟踪仪跟随一个 SMR，并将其放到测量臂的 SMR 支座上。</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. 按“测量下一个 SMR”，等待跟踪仪的绿灯停止闪烁。</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. 重复操作，直到所有字段都已填写。</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. 按“断开跟踪仪”。</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. 切换到“Transform”页。</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>在测量臂坐标系中探测到的 SMR 位置</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>在跟踪仪坐标系中检测到的 SMR 位置</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>计算出的从测量臂到跟踪仪坐标系的变换</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>启用
变换</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>保存 / 应用</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>启用计算出的变换后，之后用 Quenda 测量臂（在 Meshara 或 Quenda 插件中）进行的所有测量都将使用跟踪仪的坐标系，而不是测量臂的坐标系。</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>连接 Quenda 测量臂失败：无法加载测量臂插件 QDQuendaArm（缺失，或缺少本页所需的函数）。</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>初始化 Quenda 测量臂失败</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>断开测量臂</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] 已探测点数：%u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] 已探测点数：0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>本工具需要一台 Quenda 测量臂和一台 API 跟踪仪。

它根据固定在测量臂底座上、由两台仪器共同测量的三个或四个 SMR，计算从测量臂坐标系到跟踪仪坐标系的变换。</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>步骤 1：在“QuendaArm”页用测量臂探测三个或四个 SMR。

步骤 2：在“API-Tracker”页用跟踪仪检测相同的 SMR（每次移动测量臂后都需重做）。

步骤 3：在“Transform”页计算并应用变换。</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>修改尚未保存。

是否保存？</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>保存数据失败！不保存就退出吗？</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>连接 Quenda 测量臂失败（测量臂插件返回 %1）：请检查测量臂是否已开机并连接，并检查测量臂属性中的端口和校准。</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>无法将数据保存到“%1”！</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>修改尚未保存，但无法根据当前数据计算变换。

返回的错误是：“%1”

仍要保存吗？</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
